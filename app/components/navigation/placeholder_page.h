#pragma once

#include <QWidget>

namespace zelvo {

// Stands at a route whose page is still to come: shows the page's title only.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, QWidget* parent = nullptr);
    const QString& title() const { return _title; }

private:
    QString _title;
};

} // namespace zelvo
