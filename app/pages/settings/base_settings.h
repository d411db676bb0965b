#pragma once

#include <QWidget>

namespace zelvo {

class PageFrame;
class SettingsContent;

// The settings page: the menu of settings sections beside (or in a drawer
// over) the settings list. The page of the routes "/base_settings" (section
// "all") and "/rear_camera" ("camera"); a text route argument names the
// section instead.
class GeneralSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsPage(QString section, QWidget* parent = nullptr);

    const QString& section() const { return _section; }
    SettingsContent* content() const { return _content; }
    PageFrame* frame() const { return _frame; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _select(const QString& section);

    QString _section;
    PageFrame* _frame;
    SettingsContent* _content;
    bool _firstFrameSeen = false;
};

} // namespace zelvo
