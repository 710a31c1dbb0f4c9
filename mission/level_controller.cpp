/*
 * Chooses scene content from integer flags in the preference store, where only the value 1 counts
 * as set. The night controller takes the first set flag of the wolf group and, independently, of
 * the boar group on its first frame, then reads the same flags again on each GUI pass to decide
 * which goggles button to draw. The snow controller walks its flags in order and applies each one
 * that is set. A missing object is logged and does not stop the steps after it.
 */
#include "mission/level_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/media/material.h"
#include "engine/media/media_system.h"
#include "engine/prefs/pref_store.h"
#include "mission/gui_controller.h"
#include "mission/night_vision.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

ENGINE_REGISTER(LevelController, "LevelController")
{
    r.field("originalWidth", &LevelController::originalWidth);
    r.field("originalHeight", &LevelController::originalHeight);
    r.field("scale", &LevelController::scale);
    r.field("skyboxnight", &LevelController::skyboxnight);
    r.field("Wolflevel3", &LevelController::Wolflevel3);
    r.field("Wolflevel4", &LevelController::Wolflevel4);
    r.field("Wolflevel6", &LevelController::Wolflevel6);
    r.field("Wolflevel8", &LevelController::Wolflevel8);
    r.field("Boarlevel3", &LevelController::Boarlevel3);
    r.field("Boarlevel5", &LevelController::Boarlevel5);
    r.field("Boarlevel6", &LevelController::Boarlevel6);
    r.field("Boarlevel7", &LevelController::Boarlevel7);
    r.field("mainlight", &LevelController::mainlight);
    r.field("rocks", &LevelController::rocks);
    r.field("nightmode", &LevelController::nightmode);
    r.field("nightvision", &LevelController::nightvision);
    r.field("nightvision1", &LevelController::nightvision1);
    r.field("textstyle", &LevelController::textstyle);
    r.field("nightstyle", &LevelController::nightstyle);
}

ENGINE_REGISTER(Level_Controller_Snow, "Level_Controller_Snow")
{
    r.field("playerTransform", &Level_Controller_Snow::playerTransform);
    r.field("stagcampoint", &Level_Controller_Snow::stagcampoint);
    r.field("WolfCamPoint", &Level_Controller_Snow::WolfCamPoint);
    r.field("LevelStag1", &Level_Controller_Snow::LevelStag1);
    r.field("LevelStag6", &Level_Controller_Snow::LevelStag6);
    r.field("LevelWolf5", &Level_Controller_Snow::LevelWolf5);
    r.field("LevelWolf7", &Level_Controller_Snow::LevelWolf7);
}

namespace {

bool flag_set(const char* key) { return engine::Prefs::get_int(key) == 1; }

// `field` serves only the error text. Callers that activate a level pass its preference key, so
// the log then shows the key.
void set_active(const engine::Object& who, const engine::Ref<engine::GameObject>& object, bool active, const char* field)
{
    if (engine::GameObject* o = object.get())
        o->set_active(active);
    else
        GameLog::error(who, std::string(field) + " is not set");
}

// The first key of a group whose flag is set; -1 when none is.
template <size_t N>
int first_set(const std::array<const char*, N>& keys)
{
    for (size_t i = 0; i < N; ++i)
        if (flag_set(keys[i]))
            return static_cast<int>(i);
    return -1;
}

// The order must match the `wolves` array in on_first_frame, because the index found here selects
// the object there.
const std::array<const char*, 4> wolf_keys{PrefKeys::Wolflevel3, PrefKeys::Wolflevel4, PrefKeys::Wolflevel6, PrefKeys::Wolflevel8};
// The order must match `boars` in the same way, and on_gui also counts on Boarlevel6 being at
// index 2.
const std::array<const char*, 4> boar_keys{PrefKeys::Boarlevel3, PrefKeys::Boarlevel5, PrefKeys::Boarlevel6, PrefKeys::Boarlevel7};

} // namespace

void LevelController::apply_night_look()
{
    // Skybox and ambient light are global render settings with fixed values here, so a second call
    // for the other group gives the same look.
    engine::RenderSettings::set_skybox(skyboxnight.get());
    engine::RenderSettings::set_ambient_light({0.074f, 0.073f, 0.073f, 1.0f});
    set_active(*this, mainlight, false, "mainlight");
}

// A wolf flag and a boar flag set together activate both levels, while within one group the
// earliest key wins. With no flag set the scene stays as it was loaded.
void LevelController::on_first_frame()
{
    const std::array<engine::Ref<engine::GameObject>*, 4> wolves{&Wolflevel3, &Wolflevel4, &Wolflevel6, &Wolflevel8};
    if (int w = first_set(wolf_keys); w >= 0) {
        apply_night_look();
        // If Wolflevel6 is the first flag set, w is 2: the third object is activated, and the test
        // below then hides the rocks.
        set_active(*this, *wolves[static_cast<size_t>(w)], true, wolf_keys[static_cast<size_t>(w)]);
        if (w >= 2) // the sixth and eighth wolf levels have no rocks
            set_active(*this, rocks, false, "rocks");
    }

    const std::array<engine::Ref<engine::GameObject>*, 4> boars{&Boarlevel3, &Boarlevel5, &Boarlevel6, &Boarlevel7};
    if (int b = first_set(boar_keys); b >= 0) {
        apply_night_look();
        set_active(*this, *boars[static_cast<size_t>(b)], true, boar_keys[static_cast<size_t>(b)]);
        // No index test here: the rocks go for each of the boar levels.
        set_active(*this, rocks, false, "rocks");
    }
}

// Positions are in reference units, so this has to run while on_gui's scaling matrix is set. The
// gui call both draws the button and reports the click.
void LevelController::draw_goggles_controls(engine::Gui& gui, GogglesButton shape)
{
    if (!nightmode)
        gui.label({originalWidth - 160.0f, 300.0f, 150.0f, 100.0f}, "equip nightvision goggles", textstyle);
    // At the default width the left edge is 1024 - 150 = 874, so the square button ends at 986 and
    // the tall one at 990, both within the frame.
    engine::Rect button{originalWidth - 150.0f, 240.0f, 112.0f, 112.0f};
    if (shape == GogglesButton::Tall) {
        button.width = 116.0f;
        button.height = 155.0f;
    }
    if (!gui.button(button, "", nightstyle))
        return;
    nightmode = !nightmode;
    // Both effects receive the new state itself instead of being flipped one by one, so they
    // cannot drift apart. An unset one does not keep the other from switching.
    for (NightVision* effect : {nightvision.get(), nightvision1.get()}) {
        if (effect)
            effect->set_enabled(nightmode);
        else
            GameLog::error(*this, "a NightVision effect is not set");
    }
}

void LevelController::on_gui(engine::Gui& gui)
{
    glm::vec2 screen = gui.screen_size();
    // Worked out on every pass, so a change of screen size is followed. A 2048 x 1536 screen gives
    // 2 on both axes; each axis scales separately, so another aspect ratio stretches the layout.
    scale = {screen.x / originalWidth, screen.y / originalHeight, 1.0f};
    // Put back at the end, or whatever is drawn later with the same gui would be scaled as well.
    glm::mat4 saved = gui.matrix();
    gui.set_matrix(glm::scale(glm::mat4(1.0f), scale));

    if (!GUI_Controller::gameover) {
        if (first_set(wolf_keys) >= 0)
            draw_goggles_controls(gui, GogglesButton::Square);
        if (int b = first_set(boar_keys); b >= 0)
            draw_goggles_controls(gui, b == 2 ? GogglesButton::Tall : GogglesButton::Square); // the sixth boar level's is taller
    }

    gui.set_matrix(saved);
}

void Level_Controller_Snow::on_first_frame()
{
    struct Choice {
        const char* key;
        engine::Ref<engine::Transform>* start;
        engine::Ref<engine::GameObject>* content;
    };
    // The order matters when several flags are set, since each one moves the player again. With
    // Staglevel1 and Wolflevel7 both set, both contents are shown but the player ends at
    // WolfCamPoint.
    const std::array<Choice, 4> choices{{{PrefKeys::Staglevel1, &stagcampoint, &LevelStag1},
                                         {PrefKeys::Staglevel6, &stagcampoint, &LevelStag6},
                                         {PrefKeys::Wolflevel5, &WolfCamPoint, &LevelWolf5},
                                         {PrefKeys::Wolflevel7, &WolfCamPoint, &LevelWolf7}}};
    for (const Choice& choice : choices) {
        if (!flag_set(choice.key))
            continue;
        engine::Transform* start = choice.start->get();
        engine::Transform* player = playerTransform.get();
        if (start && player) {
            player->set_position(start->position());
            player->set_rotation(start->rotation());
        } else {
            GameLog::error(*this, std::string("the player or the start point of ") + choice.key + " is not set");
        }
        // Done even when the move above failed, so a missing start point does not hide the level.
        set_active(*this, *choice.content, true, choice.key);
    }
}
