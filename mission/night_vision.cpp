/*
 * Redraws a camera's image through a material built on the first frame. Tint and noise strength
 * are sent once, at that point, so changing the two fields later does not alter the picture; the
 * flicker value is sent for each image.
 */
#include "mission/night_vision.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/media/material.h"
#include "state/game_log.h"

#include <cmath>

ENGINE_REGISTER(NightVision, "NightVision")
{
    r.field("luminence", &NightVision::luminence);
    r.field("noiseFactor", &NightVision::noiseFactor);
}

void NightVision::on_first_frame()
{
    shader = engine::Shader::find(shader_name);
    if (!shader) {
        GameLog::error(*this, std::string("no shader \"") + shader_name + "\"");
        return;
    }
    mat = engine::Material::create(shader, *this); // freed once this effect is gone
    float g = luminence.g;
    mat->set_vector("lum", glm::vec4(g, g, g, g));
    mat->set_float("noiseFactor", noiseFactor);
}

void NightVision::on_render_image(engine::RenderImage* source, engine::RenderImage* destination)
{
    if (!mat) {
        engine::Graphics::blit(source, destination);
        return;
    }
    // Clock time multiplied by frame length: at 10 s with 0.02 s frames this is sin(0.2), about
    // 0.2.
    mat->set_float("time", std::sin(static_cast<float>(engine::Time::now()) * engine::Time::delta()));
    engine::Graphics::blit(source, destination, mat);
}
