#pragma once

#include "bridge/command_call.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// Runs one command: answers through the responder exactly once, now or later, from any thread.
using CommandHandler = std::function<void(CommandCall, Responder)>;

// A command that computes its answer at once, on the thread that received the call.
using ImmediateCommand = std::function<CommandResult(const CommandCall&)>;

// Hands work to the worker threads of the asynchronous task run-time (the platform supplies it).
using TaskRunner = std::function<void(std::function<void()>)>;

CommandHandler answer_now(ImmediateCommand command);
// The command runs on a worker thread and answers from there; for commands that touch files. What it throws
// there is answered as its text, like a refusal.
CommandHandler answer_in_background(TaskRunner runner, ImmediateCommand command);

// The answer to a command that threw something that carries no text.
std::string unknown_failure(std::string_view command_key);

// One command group: its name (the text between "plugin:" and "|"), an optional page script injected into
// every page, and its commands by name.
class CommandGroup {
  public:
    explicit CommandGroup(std::string name, std::optional<std::string> page_script = std::nullopt);

    CommandGroup& add(std::string command, CommandHandler handler);
    // Lets a command take a large raw body as it arrives (BodySink).
    CommandGroup& add_body_sink(std::string command, BodySinkOpener opener);

    const std::string& name() const { return name_; }
    const std::optional<std::string>& page_script() const { return page_script_; }
    // The command's handler, or nullptr when the group has none of that name.
    const CommandHandler* find(std::string_view command) const;
    // The command's sink opener, or nullptr.
    const BodySinkOpener* find_body_sink(std::string_view command) const;
    // Lets a command refuse a body before any of it is read (BodyAdmission).
    CommandGroup& add_body_admission(std::string command, BodyAdmission admission);
    // The command's admission, or nullptr when it takes every body its grant allows.
    const BodyAdmission* find_body_admission(std::string_view command) const;
    // The names of its commands, in name order.
    std::vector<std::string> command_names() const;
    // Adds a step to run when the program ends, before the process does (CommandGroupStore::end_all): the
    // process tears nothing down, so what a group must not leave behind it takes away here.
    CommandGroup& add_end_step(std::function<void()> step);
    // Runs its end steps, in the order they were added.
    void end() const;
    // Adds a step to run, on the main thread, when the page shown in a web view goes (another page replaces
    // it, or its web process ends): given the view's label. It must not wait on anything.
    CommandGroup& add_page_left_step(std::function<void(const std::string& webview)> step);
    // Runs its page-left steps, in the order they were added.
    void page_left(const std::string& webview) const;

  private:
    std::string name_;
    std::optional<std::string> page_script_;
    std::map<std::string, CommandHandler, std::less<>> commands_;
    std::map<std::string, BodySinkOpener, std::less<>> sinks_;
    std::map<std::string, BodyAdmission, std::less<>> admissions_;
    std::vector<std::function<void()>> end_steps_;
    std::vector<std::function<void(const std::string&)>> page_left_steps_;
};

} // namespace tolvarin
