#pragma once
// What the main camera sees of the animals, for the render checks: each animal's
// bounds projected to the screen with the camera's matrices, whether anything solid
// stands between the camera and it, and the base colours of its materials. Written
// as JSON next to a screenshot (`hunt play --probe FILE`), so that a check can look
// at the pixels where an animal must be drawn.
//
//     {"width": 1280, "height": 720,
//      "animals": [{"name": "Stag", "rect": [610, 300, 700, 380], "distance": 24.5,
//                   "visible": true, "dead": false, "colors": [[0.55, 0.35, 0.2]]}]}
//
// An animal is an object with a CharacterDamage. Its bounds are its renderers'
// meshes (bind pose) or, where no renderer is on, its solid colliders; its colours
// are its renderers' material colours, else its models' base colours (linear, as the
// model file gives them). Rectangles are in pixels, y from the top, [x0, x1) x
// [y0, y1), clipped to the screen; animals wholly off the screen or reaching behind
// the camera are left out.
// Reads the engine only; needs no OpenGL.

#include <glm/glm.hpp>

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace engine::render {

// The main camera's view-projection for a viewport of `aspect` (width / height), as
// the scene is drawn: the game's left-handed world (forward +Z, right +X, up +Y)
// into OpenGL's clip space. A default view over the origin when there is no camera.
glm::mat4 main_camera_view_projection(Engine& engine, float aspect, glm::vec3* eye = nullptr);

// The probe as JSON text, for a viewport of `width` x `height` pixels.
std::string frame_probe_json(Engine& engine, int width, int height);
// Writes it; false (with the reason logged) when the file cannot be written.
bool write_frame_probe(Engine& engine, int width, int height, const std::filesystem::path& file);

} // namespace engine::render
