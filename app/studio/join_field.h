#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace velmarine::studio {

class JoinButton;

// The code field and the Join control in one rounded box. The field takes
// letters and digits only, at most six (a code is put into request paths and
// links). Join with fewer than four characters after trimming does nothing;
// otherwise it hands the trimmed text on, not awaited, and drops the keyboard
// focus. Enter does nothing. The field's text is never cleared by a join.
class JoinField final : public QWidget
{
    Q_OBJECT

public:
    // codeEditor: the lasting editor of the page, which this box takes in.
    JoinField(QLineEdit *codeEditor, std::function<void(QString)> onJoin, QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    QLineEdit *editor() const { return m_editor; }
    JoinButton *joinButton() const { return m_join; }

    // The Join control's action.
    void joinWithCode();

    QSize sizeHintFor(bool compact) const;
    QSize sizeHint() const override { return sizeHintFor(m_compact); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Typed text in the theme's text colour, the hint in its muted one, on the box's own fill.
    void applyEditorColours();

    QLineEdit *m_editor;
    JoinButton *m_join;
    std::function<void(QString)> m_onJoin;
    bool m_compact = false;
};

}  // namespace velmarine::studio
