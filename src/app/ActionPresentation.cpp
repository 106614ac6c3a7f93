/*
 * Looks up an action's texts in constant tables linked by position. The action's number selects a
 * row of kPresentations, and the category in that row, taken as a number again, selects the hint
 * and the category name. The reverse lookup, actionsIn(), goes through all actions and compares
 * category names.
 */
#include "ActionPresentation.h"

#include "ActionTable.h"

namespace corvantis {
namespace {

// The order matters: each value is the index of its entry in kCategoryNames and kHints, so moving
// or inserting one means changing both arrays the same way.
enum class Category : std::size_t {
    shortcuts,
    inputLanguage,
    soundAndPlayback,
    monitorBrightness,
    screenshot
};

constexpr std::array<std::string_view, 5> kCategoryNames{"단축키", "입력 언어", "소리와 재생", "모니터 밝기",
                                                         "스크린샷"};

// Neighbouring literals join into one text, so only the commas separate the hints. A lost comma
// would merge two of them, shift the later ones and leave the last entry empty, and it would still
// compile.
constexpr std::array<std::string_view, 5> kHints{
    "대상 앱과 데스크톱의 단축키 설정에 따라 동작합니다. 사용자 지정 단축키도 키 선택 창에서 설정할 수 "
    "있습니다.",
    "환경설정에서 ABC와 두벌식 입력 소스를 고르세요. 보조키는 혼자 눌렀다 놓을 때만 실행됩니다.",
    "음량은 기본 출력 장치를 사용합니다. 변경 간격은 환경설정에서 조절하세요. 고정 음량 출력은 지원하지 않을 "
    "수 "
    "있습니다.",
    "환경설정에서 DDC 지원 모니터를 선택하세요. 지원하지 않는 케이블이나 모니터에서는 동작하지 않습니다.",
    "클립보드로 복사합니다. 화면 기록 권한이 필요하며, 선택 영역은 Escape로 취소할 수 있습니다.",
};

struct Presentation {
    Action::Case action;
    std::string_view title;
    std::string_view symbol;
    Category category;
};

// Indexed by Action::Case: the rows follow the declaration order of the actions.
constexpr std::array<Presentation, Action::caseCount> kPresentations{{
    {Action::brightnessUp, "외부 모니터 밝게", "sun.max", Category::monitorBrightness},
    {Action::brightnessDown, "외부 모니터 어둡게", "sun.min", Category::monitorBrightness},
    {Action::volumeUp, "음량 올리기", "speaker.wave.3", Category::soundAndPlayback},
    {Action::volumeDown, "음량 내리기", "speaker.wave.1", Category::soundAndPlayback},
    {Action::mute, "음소거 전환", "speaker.slash", Category::soundAndPlayback},
    {Action::screenshotFull, "전체 화면 → 클립보드", "camera.viewfinder", Category::screenshot},
    {Action::screenshotArea, "선택 영역 → 클립보드", "crop", Category::screenshot},
    {Action::inputToggle, "한글 ↔ 영어 전환", "character.bubble", Category::inputLanguage},
    {Action::copy, "복사", "command", Category::shortcuts},
    {Action::paste, "붙여넣기", "command", Category::shortcuts},
    {Action::cut, "잘라내기", "command", Category::shortcuts},
    {Action::undo, "실행 취소", "command", Category::shortcuts},
    {Action::redo, "다시 실행", "command", Category::shortcuts},
    {Action::selectAll, "전체 선택", "command", Category::shortcuts},
    {Action::spotlight, "Spotlight", "command", Category::shortcuts},
    {Action::missionControl, "Mission Control", "command", Category::shortcuts},
    {Action::showDesktop, "데스크탑 보기", "command", Category::shortcuts},
    {Action::playPause, "재생 / 일시정지", "playpause", Category::soundAndPlayback},
    {Action::nextTrack, "다음 곡", "forward.end", Category::soundAndPlayback},
    {Action::previousTrack, "이전 곡", "backward.end", Category::soundAndPlayback},
    {Action::shortcut, "사용자 지정 단축키", "command", Category::shortcuts},
}};
// Checked while compiling because presentation() indexes by number and does not look at the row's
// own action field.
static_assert(everyActionHasItsRow(kPresentations));

// Action::mute stands in the fifth row, so its number must be 4 to find it.
const Presentation& presentation(Action action) {
    return kPresentations[static_cast<std::size_t>(action)];
}

// For Action::mute the category is soundAndPlayback, number 2, which gives the third name and the
// third hint.
std::size_t categoryIndex(Action action) {
    return static_cast<std::size_t>(presentation(action).category);
}

}  // namespace

std::string_view localizedTitle(Action action) {
    return presentation(action).title;
}

std::string_view symbol(Action action) {
    return presentation(action).symbol;
}

std::string_view hint(Action action) {
    return kHints[categoryIndex(action)];
}

std::string_view category(Action action) {
    return kCategoryNames[categoryIndex(action)];
}

const std::array<std::string_view, 5>& actionCategories() {
    return kCategoryNames;
}

// The match is on the exact text, so callers should pass a name taken from actionCategories().
std::vector<Action> actionsIn(std::string_view name) {
    std::vector<Action> actions;
    for (Action action : Action::allCases()) {
        if (category(action) == name)
            actions.push_back(action);
    }
    return actions;
}

}  // namespace corvantis
