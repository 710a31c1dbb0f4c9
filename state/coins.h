#pragma once
// The second currency's holder. The main-menu scenes carry one. On its first frame a
// stored "Earnings" of 0 becomes 600 (leaving `earning` as it was); otherwise the
// stored value is copied into `earning`, and again every frame, so `earning` shows
// 600 one frame after the first start.

#include "engine/core/component.h"

#include <cstdint>

class Coins final : public engine::Behaviour {
public:
    static int32_t earning;

    void on_first_frame() override;
    void on_frame() override;
};
