#pragma once
// Keeps a billboard's camera: on its first frame it notes its own local position and
// takes the main camera, and every frame it takes the main camera again while it has
// none (the camera may appear later, or be destroyed). The facing switches and the
// offset are settings for content; nothing here turns the object.
//
// Content: {"type": "CameraBillBoard", "BillboardY": false, "OffsetToCamera": 0.5}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

class CameraBillBoard final : public engine::Behaviour {
public:
    bool BillboardX = true;
    bool BillboardY = true;
    bool BillboardZ = true;
    float OffsetToCamera = 0.0f;
    glm::vec3 localStartPosition{0.0f};
    engine::Ref<engine::Camera> cam; // the main camera; empty while there is none

    void on_first_frame() override;
    void on_frame() override;
};
