/*
 * Stands in for the window behind IView, keeping its state in public members that a test sets
 * beforehand and inspects afterwards. Setters change the maps that the getters read, while boxes,
 * beeps and dialogs are only logged. Questions and file dialogs take their answers from two
 * queues, and running out of answers fails the test. Calls made during a run also go into one
 * common list, so that their order can be checked.
 */
#pragma once
// A view with no window: it holds the controls' state, records every box, beep and status text,
// and answers questions and file dialogs from a script.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/View.h"

namespace tarvimo::kit {

class FakeView : public IView {
public:
    struct DialogCall {
        DialogId id;
        std::string initialDir;
        std::string fileName;
    };

    std::map<EditId, std::string> edits;
    // ItemIndex and Checked look up with at, which throws for an id that has no entry, so the
    // controls start out listed here.
    std::map<RadioId, int> items{{RadioId::RGAction, 0}, {RadioId::RGMethod, 1}};
    std::map<CheckId, bool> checks{
        {CheckId::CheckBox1, true}, {CheckId::CheckBox2, true}, {CheckId::CheckBox3, true}};
    int page = 0;

    std::vector<std::string> statusTexts;
    std::vector<std::string> infos;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;
    std::vector<DialogCall> dialogs;
    int beeps = 0;
    int abouts = 0;

    // The run's calls in order, with the status texts among them: "status TEXT", "alive",
    // "progress DONE/TOTAL", "ended shown" or "ended quiet".
    std::vector<std::string> runCalls;
    // Called from KeepAlive: a test acts there as the user or the system would during a run.
    std::function<void()> whileAlive;

    // Answers are used from the front, one per call: {true, false} accepts the first question and
    // declines the second.
    std::deque<bool> confirmAnswers;
    // A nullopt element is a scripted reply without a file name, unlike an empty queue, which is a
    // test failure.
    std::deque<std::optional<std::string>> dialogAnswers;

    [[nodiscard]] std::string EditText(EditId id) const override {
        // An edit that was never set reads as empty, and asking does not add an entry.
        const auto it = edits.find(id);
        return it == edits.end() ? std::string() : it->second;
    }
    void SetEditText(EditId id, const std::string& text) override { edits[id] = text; }

    [[nodiscard]] int ItemIndex(RadioId id) const override { return items.at(id); }
    void SetItemIndex(RadioId id, int index) override {
        // Accepts -1, 0 and 1. A failed EXPECT does not stop the test, so the index is stored all
        // the same.
        EXPECT_TRUE(index >= -1 && index <= 1) << "radio index not clamped: " << index;
        items[id] = index;
    }

    [[nodiscard]] bool Checked(CheckId id) const override { return checks.at(id); }
    void SetChecked(CheckId id, bool checked) override { checks[id] = checked; }

    void SetStatusText(const std::string& text) override {
        // Kept twice: statusTexts holds the texts alone, runCalls their place among the other
        // calls of a run.
        statusTexts.push_back(text);
        runCalls.push_back("status " + text);
    }

    [[nodiscard]] int PageIndex() const override { return page; }
    void ShowPage(int index) override { page = index; }

    [[nodiscard]] std::optional<std::string> ShowFileDialog(DialogId id, const std::string& initialDir,
                                                            const std::string& fileName) override {
        // Logged before the queue is checked, so that an unexpected dialog still shows what it was
        // asked with.
        dialogs.push_back({id, initialDir, fileName});
        if (dialogAnswers.empty()) {
            ADD_FAILURE() << "a file dialog nobody expected";
            return std::nullopt;
        }
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }

    void ShowInfo(const std::string& text) override { infos.push_back(text); }
    [[nodiscard]] bool Confirm(const std::string& text) override {
        questions.push_back(text);
        // front and pop_front on an empty deque are undefined, so an unscripted question fails the
        // test and is answered with no.
        if (confirmAnswers.empty()) {
            ADD_FAILURE() << "a question nobody expected: " << text;
            return false;
        }
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowException(const std::string& text) override { exceptions.push_back(text); }
    void Beep() override { ++beeps; }
    void ShowAbout() override { ++abouts; }

    void KeepAlive() override {
        // Logged before the hook runs, so whatever the hook causes comes after this "alive" in the
        // list. An unset hook is skipped, as calling an empty std::function throws.
        runCalls.emplace_back("alive");
        if (whileAlive)
            whileAlive();
    }
    void ShowRunProgress(std::int64_t done, std::int64_t total) override {
        runCalls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    void RunEnded(bool progressShown) override {
        runCalls.push_back(progressShown ? "ended shown" : "ended quiet");
    }
};

} // namespace tarvimo::kit
