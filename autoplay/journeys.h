#pragma once
// The journeys, one file each, and the steps several of them share (steps.cpp).
// A journey is a player's path through the game written against what the screen
// shows; it fails with StepFailed at the first step it cannot do.

namespace autoplay {

class Bot;

namespace journeys {
void first_start(Bot& bot);
void story_desert(Bot& bot);
void story_industry(Bot& bot);
void mission_lost_time(Bot& bot);
void mission_lost_predator(Bot& bot);
void contract(Bot& bot);
void free_hunting(Bot& bot);
void endless_runner(Bot& bot);
void zombie(Bot& bot);
void night_vision(Bot& bot);
void pause(Bot& bot);
void settings(Bot& bot);
void reward_video(Bot& bot);
void item_shop(Bot& bot);
void links(Bot& bot);
void vital_shot(Bot& bot);
void wind(Bot& bot);
void alarm(Bot& bot);
void kill_cam(Bot& bot);
// The trophies journey is two games on one data folder: the second starts after the
// first was closed.
void trophies(Bot& bot);
void trophies_after_restart(Bot& bot);
} // namespace journeys

} // namespace autoplay
