// Missions, checkpoints and the typed mission text.
#include "game/level/Missions.h"

#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/messages/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Briefing.h"
#include "game/core/Language.h"
#include "game/core/Tags.h"

namespace game {

// Stages the messages and trigger volumes of a mission. PlayingText splits its message with
// utf8Letters, and its coroutine adds one letter at a time to currentWord, which Update copies to
// the screen. The last letter stops time and shows the OK button, and okClick starts time again.
// The other types stand alone: a panel that resumes play, a volume that shows a text when the
// player enters, and a checkpoint that calls its listeners.
std::vector<std::string> utf8Letters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xE4 shifted right by 4 is 0xE, so 3 bytes. A
        // stray byte counts as 1, so the loop moves on at every pass.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > text.size())
            n = text.size() - i; // a cut sequence stays one letter rather than reading past the end
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void PlayingText::reflect(engine::ClassInfo& info)
{
    info.method<&PlayingText::okClick>("okClick")
        .field("message", &PlayingText::message)
        .field("currentWord", &PlayingText::currentWord)
        .field("letterPause", &PlayingText::letterPause)
        .field("myText", &PlayingText::myText)
        .field("LoadingBar", &PlayingText::LoadingBar)
        .field("OkButton", &PlayingText::OkButton);
}

void PlayingText::Start()
{
    // Overrides a pause set through the field; at 0.1 a text of 30 letters takes about 3 s.
    letterPause = 0.1f;
    startCoroutine(TypeText());
}

engine::Routine PlayingText::TypeText()
{
    logInfo("TypeText Called");
    // Only the language shown is typed: half a text in the other would be drawn as it is. With both shown the
    // text is typed as written; the English that the word list lends it is drawn beside it and costs no wait.
    const int mode = language::current(runtime());
    const std::string text = message.empty()            ? std::string()
                             : mode == language::Both ? message.front()
                                                      : language::shown(message.front(), mode);
    const std::vector<std::string> letters = utf8Letters(text);
    // An empty text sets no mark, since the loop that clears it at the last letter would not run.
    if (!letters.empty())
        Briefing::of(runtime()).typing = &gameObject();
    size_t typed = 0;
    for (const std::string& letter : letters) {
        co_await engine::seconds(letterPause);
        currentWord += letter;
        ++typed;
        if (auto sound = getComponent<engine::AudioSource>())
            sound->play();
        if (typed == letters.size()) {
            Briefing::of(runtime()).typing = nullptr;
            runtime().time().setTimeScale(0.0f);
            OkButton->setActive(true);
        }
    }
    co_await engine::nextFrame();
}

void PlayingText::Update() { myText->setText(currentWord); }

void PlayingText::okClick()
{
    auto& rt = runtime();
    rt.time().setTimeScale(1.0f);
    std::ostringstream scale;
    scale << rt.time().timeScale();
    logInfo("Time.timeScale == " + scale.str());
    LoadingBar->setActive(true);
    gameObject().setActive(false);
}

void MissionHandler::reflect(engine::ClassInfo& info)
{
    info.method<&MissionHandler::Ok>("Ok").field("MissionPanel", &MissionHandler::MissionPanel);
}

void MissionHandler::Ok()
{
    runtime().time().setTimeScale(1.0f);
    MissionPanel->setActive(false);
}

void MissionAccomplisedScript::reflect(engine::ClassInfo& info)
{
    info.field("MissionAccomplishedText", &MissionAccomplisedScript::MissionAccomplishedText);
}

void MissionAccomplisedScript::OnTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().compareTag(tags::Player))
        MissionAccomplishedText->setActive(true);
}

// Does not look at the collider, so anything that enters counts, not just the hero.
void Checkpoint::OnTriggerEnter(engine::Collider&)
{
    logInfo("Activate");
    // Runs over a copy, so a listener may add or remove entries during the calls; such a change
    // counts from the next entry. Empty functions are skipped because calling one throws.
    auto listeners = CheckpointActivated;
    for (auto& listener : listeners)
        if (listener)
            listener();
}

} // namespace game
