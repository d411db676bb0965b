#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;

namespace zelvo {

// An icon of `size` logical pixels that `paint` draws into its box in
// `color`, at twice the density; its disabled form is drawn at 38 % opacity.
QIcon paintedIcon(int size, const QColor& color,
                  const std::function<void(QPainter&, const QRectF&, const QColor&)>& paint);

} // namespace zelvo
