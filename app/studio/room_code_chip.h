#pragma once

#include <QWidget>

namespace velmarine::studio {

// The room code with the live count, after a green dot. Wide: a 48 high pill as
// wide as its text, yellow on dark in the dark theme and the reverse in the
// light one; compact: a 40 high translucent green pill across its space. The
// text is scaled down to fit.
class RoomCodeChip final : public QWidget
{
    Q_OBJECT

public:
    explicit RoomCodeChip(QWidget *parent = nullptr);

    void setCode(const QString &roomCode, int liveCount);
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    const QString &text() const { return m_text; }

    // The size it asks for in either form.
    QSize sizeHintFor(bool compact) const;
    QSize sizeHint() const override { return sizeHintFor(m_compact); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_compact = false;
};

}  // namespace velmarine::studio
