#pragma once

#include <QStringList>

#include "app/ui/controls/glass_box.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// A tappable tile with an icon disc and a label, used by the control bar and
// other rows of actions. Not stacked, it is a pill with disc, label and optional
// green badge in one row and the label on one line, scaled down to fit; stacked,
// the disc stands above a label of at most two lines that ends in an ellipsis.
// The widget keeps room for its shadow around the tile.
class ActionTile final : public TapControl
{
    Q_OBJECT

public:
    ActionTile(const QString &label, const QString &iconName, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return text(); }
    void setIconName(const QString &name);
    void setBadge(const QString &badge);  // empty: no badge
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setFillWidth(bool fillWidth);  // the row spans the tile, or only its content
    void setTileHeight(int height);
    void setFontSize(double size);
    void setStacked(bool stacked);
    bool isStacked() const { return m_stacked; }

    // The label as laid out at the current size: its lines, and the scale it is
    // drawn at (below 1 when a one-line label was shrunk to fit).
    QStringList labelLines() const;
    double labelScale() const;
    // Where the label's lines are drawn (a stacked label's whole block).
    QRectF labelRect() const;
    QRectF tileRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    struct Layout
    {
        QRectF disc;
        QRectF label;  // where the (possibly scaled) label is drawn
        QStringList lines;
        double scale = 1.0;
        QRectF badge;
    };
    Layout layoutFor(const QRectF &tile) const;
    QFont labelFont() const;
    double naturalLabelWidth() const;
    double badgeWidth() const;

    QString m_iconName;
    QString m_badge;
    bool m_selected = false;
    bool m_fillWidth = false;
    bool m_stacked = false;
    int m_height;
    double m_fontSize;
    GlassBoxPainter m_painter;
};

}  // namespace velmarine::ui
