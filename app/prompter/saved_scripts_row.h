#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace velmarine::prompter {

class SavedScripts;
class ScriptChip;

// The editor's row of saved scripts, wrapping onto more rows as it needs:
// "Saved:", one chip per saved script in list order, and "Save this script".
// It rebuilds its chips on every change of the saved scripts.
class SavedScriptsRow final : public QWidget
{
    Q_OBJECT

public:
    explicit SavedScriptsRow(SavedScripts &saved, QWidget *parent = nullptr);

    QList<ScriptChip *> scriptChips() const { return m_chips; }
    ScriptChip *saveChip() const { return m_save; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void loadRequested(int index);
    void deleteRequested(int index);
    void saveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QList<QWidget *> items() const;
    // Places the items in rows at this width; returns the height they take.
    int layoutItems(int width, bool apply) const;

    SavedScripts &m_saved;
    QLabel *m_label;
    QList<ScriptChip *> m_chips;
    ScriptChip *m_save;
};

}  // namespace velmarine::prompter
