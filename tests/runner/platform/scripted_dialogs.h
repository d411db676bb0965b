/*
 * Stands in for the runner's file dialogs in tests. Each save, open or folder prompt records a
 * line describing its arguments in `asked`, then hands back the oldest choice the test queued with
 * choose, cancel or failNext. reveal also records a line, but it answers from revealWorks and
 * leaves the queue alone. A test queues its answers before driving the code under test, then reads
 * `asked` to see which prompts appeared and in what order.
 */
#pragma once

#include "runner/platform/file_dialogs.h"

#include <QStringList>

#include <deque>

namespace zelvo::testing {

// File dialogs that give what the test queued (a cancel when nothing is) and
// note what they were asked.
class ScriptedDialogs : public runner::FileDialogs {
public:
    runner::DialogChoice saveFile(QWidget*, const QString& name, const QString& filter,
                                  const QString& suffix) override {
        // Arguments are joined with single spaces, so name "out", filter "*.json" and suffix
        // "json" are recorded as "save out *.json json".
        asked.push_back("save " + name + " " + filter + " " + suffix);
        return next();
    }
    runner::DialogChoice openFile(QWidget*, const QString& filter) override {
        asked.push_back("open " + filter);
        return next();
    }
    runner::DialogChoice pickFolder(QWidget*, const QString& title, const QString& startFolder) override {
        asked.push_back("folder " + title + " in " + startFolder);
        return next();
    }
    bool reveal(QWidget*, const QString& path) override {
        asked.push_back("reveal " + path);
        // reveal never takes an answer from the queue.
        return revealWorks;
    }
    void choose(const QString& path) { choices.push_back({runner::DialogChoice::Outcome::chosen, path}); }
    void cancel() { choices.push_back({runner::DialogChoice::Outcome::cancelled, {}}); }
    void failNext() { choices.push_back({runner::DialogChoice::Outcome::failed, {}}); }

    // The front entry is the next answer; tests may also fill or inspect the queue directly.
    std::deque<runner::DialogChoice> choices;
    QStringList asked;
    bool revealWorks = true;

private:
    runner::DialogChoice next() {
        // An empty queue yields a value-initialised DialogChoice and is left untouched.
        runner::DialogChoice choice = choices.empty() ? runner::DialogChoice{} : choices.front();
        if (!choices.empty())
            choices.pop_front();
        return choice;
    }
};

} // namespace zelvo::testing
