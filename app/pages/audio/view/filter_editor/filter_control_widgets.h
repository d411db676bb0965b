#pragma once

#include "app/pages/audio/backend/dsp_filter.h"

#include <QColor>
#include <QComboBox>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace zelvo {

// The response shape of a filter type in a box `width` wide, in pixel
// coordinates designed for a height of 20 (y grows downwards): shelves, high
// and low pass, a flat line for off, and peak, band pass and band stop.
QPainterPath filterShapePath(DspFilterType type, double width);

// Draws a filter type's shape over a faint base line.
struct FilterShapePainter {
    DspFilterType type = DspFilterType::peak;
    QColor color;
    void paint(QPainter& painter, QSizeF size) const;
    bool operator==(const FilterShapePainter& other) const = default;
};

// A filter type's shape, `width` wide and 20 high.
class FilterShapeIcon : public QWidget {
    Q_OBJECT
public:
    FilterShapeIcon(DspFilterType type, const QColor& color, int width, QWidget* parent = nullptr);
    void setShape(DspFilterType type, const QColor& color);
    const FilterShapePainter& painter() const { return _painter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FilterShapePainter _painter;
};

// The option selector of the filter page (filter types, slopes): a tinted box
// in the accent colour holding a drop-down of the options, each with its label
// and optionally its filter shape; an option that is not enabled is shown
// dimmed with "Предпросмотр" and cannot be chosen. It keeps no value of its
// own: choosing reports the option and the owner sets the new value.
class FilterSelector : public QComboBox {
    Q_OBJECT
public:
    struct Option {
        QString label{};
        std::optional<DspFilterType> shape{}; // none: no icon
        bool enabled = true;
        bool operator==(const Option&) const = default;
    };
    struct Params {
        QString key{};                // the identity of the selector
        std::optional<int> current{}; // index into `options`; none shows the hint
        std::vector<Option> options{};
        std::function<void(int option)> onChanged{};
        QColor color{};
        QString hint{};
        int height = 32;
    };

    explicit FilterSelector(QWidget* parent = nullptr);
    void setParams(Params params);
    const Params& params() const { return _params; }

    // The row height of the open menu and its height limit.
    static constexpr int kRowHeight = 40;
    static constexpr int kMenuMaxHeight = 400;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params _params;
    // The menu's background as last set on it.
    QColor _menuBackground;
};

// Builds the selector's parameters for options of any type.
template <class T>
FilterSelector::Params filterSelectorParams(QString key, const std::optional<T>& value,
                                            const std::vector<T>& options,
                                            const std::function<QString(const T&)>& label,
                                            const std::function<DspFilterType(const T&)>& shape,
                                            const std::function<std::optional<bool>(const T&)>& enabled,
                                            std::function<void(const T&)> onChanged, QColor color,
                                            QString hint = {}, int height = 32) {
    FilterSelector::Params params;
    params.key = std::move(key);
    for (size_t i = 0; i < options.size(); ++i) {
        const T& option = options[i];
        if (value && *value == option)
            params.current = static_cast<int>(i);
        params.options.push_back({label(option),
                                  shape ? std::optional<DspFilterType>(shape(option)) : std::nullopt,
                                  enabled ? enabled(option).value_or(true) : true});
    }
    params.onChanged = [options, onChanged = std::move(onChanged)](int i) {
        if (onChanged && i >= 0 && i < static_cast<int>(options.size()))
            onChanged(options[i]);
    };
    params.color = color;
    params.hint = std::move(hint);
    params.height = height;
    return params;
}

} // namespace zelvo
