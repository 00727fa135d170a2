#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::prompter {

class PanelIconButton;

// A chip of the editor's saved-scripts row: a rounded outline with an optional
// leading icon and its label, and for a saved script a delete icon at the end
// that is a button of its own. The label is shown as plain text.
class ScriptChip final : public ui::TapControl
{
    Q_OBJECT

public:
    struct Look
    {
        QString leadingIcon;  // none when empty
        bool deletable = false;
    };

    ScriptChip(const QString &label, Look look, QWidget *parent = nullptr);

    QString label() const { return text(); }
    // Null unless the chip is deletable.
    PanelIconButton *deleteButton() const { return m_delete; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void deleteClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_leadingIcon;
    PanelIconButton *m_delete = nullptr;
};

}  // namespace velmarine::prompter
