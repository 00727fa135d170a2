#pragma once

#include <QList>

#include <functional>

#include "app/ui/controls/wrapping_row.h"

class QAbstractButton;

namespace velmarine::ui {
class ChoiceChip;
}

namespace velmarine::studio {

// The panel sheet's "Move to panel" choices: one pill per target panel, in a
// row that wraps to the width it is given.
class MoveChips final : public ui::WrappingRow
{
    Q_OBJECT

public:
    // onChoose gets the chip's position in the list.
    MoveChips(int count, std::function<void(int position)> onChoose, QWidget *parent = nullptr);

    void setLabel(int position, const QString &label);
    QList<QAbstractButton *> chips() const;

private:
    QList<ui::ChoiceChip *> m_chips;
};

}  // namespace velmarine::studio
