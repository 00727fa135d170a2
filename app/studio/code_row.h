#pragma once

#include <QWidget>

namespace velmarine::ui {
class DropdownButton;
}  // namespace velmarine::ui

namespace velmarine::studio {

class JoinField;
class RoomCodeChip;

// The top bar's second row, laid out by its own width: from 640 a wrapping row
// of chip, join field and both drop-downs; below 640 the compact chip and join
// field share the width 5 to 6 and the drop-downs are not shown.
class CodeRow final : public QWidget
{
    Q_OBJECT

public:
    CodeRow(RoomCodeChip *chip, JoinField *join, ui::DropdownButton *panelCount, ui::DropdownButton *shape,
            QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    // Lays the wide row out at the width (placing the items when asked) and
    // returns its height.
    int flow(int width, bool place) const;

    RoomCodeChip *m_chip;
    JoinField *m_join;
    ui::DropdownButton *m_panelCount;
    ui::DropdownButton *m_shape;
    bool m_wide = true;
};

}  // namespace velmarine::studio
