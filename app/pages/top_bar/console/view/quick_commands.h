#pragma once

#include "app/pages/top_bar/console/backend/console_commands.h"

#include <QAbstractButton>
#include <QFrame>

#include <functional>

namespace zelvo {

class GlyphButton;

// One quick command: its label above its command text, with a send arrow at
// the right. A tap outside the arrow selects the command; the arrow sends it.
class QuickCommandTile : public QAbstractButton {
    Q_OBJECT
public:
    QuickCommandTile(const ConsoleCommand& command, QWidget* parent = nullptr);

    const ConsoleCommand& command() const { return _command; }
    GlyphButton* sendButton() const { return _send; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ConsoleCommand _command;
    GlyphButton* _send;
};

// The quick commands panel: the fixed groups of ready-made platform commands.
// It knows nothing of the link: it hands a command's text to `onSelect` (a
// tap on a tile) or `onSend` (the tile's arrow), whatever the connection.
class QuickCommands : public QFrame {
    Q_OBJECT
public:
    using Action = std::function<void(const QString& command)>;

    QuickCommands(Action onSelect, Action onSend, QWidget* parent = nullptr);

    QList<QuickCommandTile*> tiles() const;

private:
    Action _onSelect;
    Action _onSend;
};

} // namespace zelvo
