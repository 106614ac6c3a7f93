/*
 * Answers file panels from queued answers, one per call and in order, while noting what was asked.
 */
#include "FakeFilePanels.h"

namespace corvantis {

namespace {

std::optional<std::filesystem::path> takeFront(std::deque<std::optional<std::filesystem::path>>& answers) {
    // An empty queue and a queued nothing both read as cancel, but only the latter uses up an
    // entry.
    if (answers.empty()) {
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

std::optional<std::filesystem::path> FakeFilePanels::chooseSaveFile(const std::string& proposedName) {
    proposedNames.push_back(proposedName);
    return takeFront(saveAnswers);
}

std::optional<std::filesystem::path> FakeFilePanels::chooseOpenFile() {
    ++openPanelsShown;
    return takeFront(openAnswers);
}

}  // namespace corvantis
