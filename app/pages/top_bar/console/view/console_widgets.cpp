/*
 * Paints the console table's column heads in the secondary text colour, each at the column that
 * consoleColumns gives for the widget's width minus the right inset, so the heads line up with
 * rows that lose the same width to the list's scroll bar. The inset is stored, and a repaint asked
 * for, only when it changes.
 */
#include "app/pages/top_bar/console/view/console_widgets.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/theme/text_styles.h"
#include "app/pages/top_bar/console/view/console_row_layout.h"

#include <QApplication>
#include <QPainter>

namespace zelvo {

namespace {
constexpr int kHeaderHeight = 30;
} // namespace

ConsoleTableHeader::ConsoleTableHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("console-table-header"));
    setFont(scaledPixelFont(QApplication::font(), 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is 30 pixels or the font's line height plus 10, whichever is larger: a 24-pixel
    // line height gives 34.
    setFixedHeight(std::max(kHeaderHeight, fontMetrics().height() + 10));
}

void ConsoleTableHeader::setRightInset(int inset) {
    if (inset == _rightInset)
        return;
    _rightInset = inset;
    update();
}

QSize ConsoleTableHeader::sizeHint() const {
    return {kConsoleTableMinWidth, height()};
}

void ConsoleTableHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(appColors(this).secondaryText());
    p.setFont(font());
    const ConsoleColumns c = consoleColumns(width() - _rightInset);
    // A head may run a little into the gap after its column rather than be cut.
    const auto head = [&](const QRect& column, const char* text) {
        // Each head's box is its column widened by 8 pixels, and text longer than that box is
        // elided at the right.
        const QRect r(column.left(), 0, column.width() + 8, height());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(QString::fromUtf8(text), Qt::ElideRight, r.width()));
    };
    head(c.time, "Время");
    head(c.badge, "Направление");
    head(c.interface, "Интерфейс");
    head(c.message, "Сообщение");
}

} // namespace zelvo
