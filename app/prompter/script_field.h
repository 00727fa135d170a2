#pragma once

#include <QPlainTextEdit>

namespace velmarine::prompter {

// The editor's multi-line script field: white text on dark blue in an
// outline, as tall as its text up to eight lines, scrolling beyond.
class ScriptField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ScriptField(QWidget *parent = nullptr);

    // Lines the text takes at the present width, wrapped lines counted.
    int visualLineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Height of every line the text takes at the present width, in order.
    QList<double> lineHeights() const;
    int chrome() const;
    int heightForLines(int lines) const;
    void followText();

    int m_shownLines = 1;
    int m_chrome = -1;
};

}  // namespace velmarine::prompter
