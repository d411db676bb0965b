#pragma once

#include <QColor>
#include <QWidget>

namespace zelvo {

class AppPalette;
class PageFrame;

// The page of "/channel_filter" and "/volume_and_delay": the page frame
// around the channel filter editor, on the editor's own background.
class ChannelFilter : public QWidget {
    Q_OBJECT
public:
    explicit ChannelFilter(QWidget* parent);
    PageFrame* frame() const { return _frame; }
    // The background of the frame and the body in this palette.
    static QColor background(const AppPalette& palette);

private:
    PageFrame* _frame;
};

// The page of "/loudness": the page frame around the loudness controls.
class Loudness : public QWidget {
    Q_OBJECT
public:
    explicit Loudness(QWidget* parent);
    PageFrame* frame() const { return _frame; }

private:
    PageFrame* _frame;
};

} // namespace zelvo
