#pragma once

#include "app/components/widgets/text_tone.h"

#include <QWidget>

namespace zelvo {

// A filled round mark of `size` layout pixels in one of the theme's text
// colours: a status dot beside a line of text.
class ToneDot : public QWidget {
public:
    ToneDot(int size, TextTone tone, QWidget* parent = nullptr);
    void setTone(TextTone tone);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextTone _tone;
};

} // namespace zelvo
