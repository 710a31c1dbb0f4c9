/*
 * Stores the object's starting local position and the main camera on the first frame, then looks
 * the camera up again on later frames while the reference is empty.
 */
#include "effects/camera_bill_board.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/media/camera.h"

ENGINE_REGISTER(CameraBillBoard, "CameraBillBoard")
{
    r.field("BillboardX", &CameraBillBoard::BillboardX);
    r.field("BillboardY", &CameraBillBoard::BillboardY);
    r.field("BillboardZ", &CameraBillBoard::BillboardZ);
    r.field("OffsetToCamera", &CameraBillBoard::OffsetToCamera);
    r.field("localStartPosition", &CameraBillBoard::localStartPosition);
    r.field("cam", &CameraBillBoard::cam);
}

void CameraBillBoard::on_first_frame()
{
    localStartPosition = transform().local_position();
    cam = engine::Camera::main();
}

void CameraBillBoard::on_frame()
{
    // A camera already held is kept, even if another becomes the main one.
    if (!cam)
        cam = engine::Camera::main();
}
