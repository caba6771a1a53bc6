/*
 * Reads the stored word once at its start and leaves the range check to WordBatter::ShowWord.
 */
#include "game/home/WordPitcher.h"

#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void WordPitcher::start() {
    WordBatter::ShowWord(sceneObject(), images, StoredSettings(engine()).get(StoredSettings::pitcherword));
}

}  // namespace game
