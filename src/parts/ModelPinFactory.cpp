#include "parts/ModelPinFactory.h"

#include "behaviors/BehPin.h"

CBehPin* MakePartModelPin(const std::string& name, int32_t position, int16_t domain) {
    auto* pin = new CBehPin(name, position, 0, position);
    pin->m_active = 1;
    pin->m_direction = kDirectionInput;
    pin->m_domain = domain;
    return pin;
}
