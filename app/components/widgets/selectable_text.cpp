/*
 * A read-only text editor that lets the user select text with the mouse or keyboard while looking
 * like a plain label: no frame, no scroll bars, wrapped at its own width, with a height that
 * follows that width. Line height and tone colour are written into the document's formats.
 * `setText` reapplies both, and a palette change reapplies the colour. Layouts get the height from
 * `heightForWidth`, which lays the document out at the asked width and then restores its own.
 */
#include "app/components/widgets/selectable_text.h"

#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/text_tone.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace zelvo {

SelectableText::SelectableText(const QString& text, const QFont& font, TextTone tone, double lineHeight,
                               QWidget* parent)
    : QTextEdit(parent), _tone(tone), _lineHeight(lineHeight) {
    setReadOnly(true);
    // Tab moves the focus on instead of being kept by the editor.
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Breaks at word boundaries and, where a word is longer than the line, inside it.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The application's style sheet frames every text editor; this one is
    // plain text on its parent.
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; }"));
    setFont(font);
    // Plain text set later takes the document's default font, so the font goes there as well as on
    // the widget.
    document()->setDefaultFont(font);
    // With no document margin the measured height is the text alone, and it lines up with
    // neighbouring labels.
    document()->setDocumentMargin(0);
    setPlainText(text);
    applyLineHeight();
    applyTone();
}

void SelectableText::setText(const QString& text) {
    // Identical text returns early, so any selection survives and nothing is laid out again.
    if (text == toPlainText())
        return;
    setPlainText(text);
    applyLineHeight();
    // New text starts without the colour.
    _color = QColor();
    applyTone();
    updateGeometry();
}

void SelectableText::applyLineHeight() {
    if (_lineHeight == 1.0)
        return;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    // A proportional height is given in percent: a line height of 1.4 becomes 140.
    format.setLineHeight(_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(format);
}

int SelectableText::heightForWidth(int width) const {
    QTextDocument* doc = document();
    const qreal old = doc->textWidth();
    // Lays the document out at the asked width, but at least 1, measures it and puts back the old
    // width so the shown layout is unchanged; `ceil` turns 37.2 into 38 so the last line is never
    // cut off.
    doc->setTextWidth(std::max(1, width));
    const int h = static_cast<int>(std::ceil(doc->size().height()));
    doc->setTextWidth(old);
    return h + 2 * frameWidth();
}

QSize SelectableText::sizeHint() const {
    // Before it has a width, 200 is the width the hint is measured at.
    const int w = width() > 0 ? width() : 200;
    return {w, heightForWidth(w)};
}

QSize SelectableText::minimumSizeHint() const {
    return {20, fontMetrics().height()};
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Only a change of width changes the needed height; `updateGeometry` makes the layout ask
    // `heightForWidth` again, while height-only resizes do not.
    if (width() != _lastWidth) {
        _lastWidth = width();
        updateGeometry();
    }
}

void SelectableText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTone();
}

void SelectableText::applyTone() {
    // The colour goes into the text itself: a palette or style change made
    // here would come back as another change.
    const QColor color = toneColor(appColors(this), _tone);
    // An unchanged colour returns early, leaving the document's formats untouched.
    if (color == _color)
        return;
    _color = color;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(color);
    all.mergeCharFormat(format);
}

} // namespace zelvo
