#pragma once

#include <QTextEdit>

namespace zelvo {

enum class TextTone;

// Read-only text the user can select and copy (with the usual copy and
// select-all menu). It wraps at word boundaries or, for long tokens such as
// hexadecimal runs, anywhere; it is exactly as high as its text at its width,
// never scrolls by itself, and keeps its colour role across theme changes.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    // `lineHeight` is the line distance as a factor of the font's line (1.4: 140 %).
    SelectableText(const QString& text, const QFont& font, TextTone tone, double lineHeight = 1.0,
                   QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text, keeping the line height and the colour role.
    void setText(const QString& text);
    TextTone tone() const { return _tone; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTone();
    void applyLineHeight();

    TextTone _tone;
    double _lineHeight;
    QColor _color;
    int _lastWidth = -1;
};

} // namespace zelvo
