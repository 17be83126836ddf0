#include "parts/ModelPinFactory.h"

#include "behaviors/BehPin.h"
#include "digitalmodels/DigitalModelPin.h"

CBehPin* MakePartModelPin(const std::string& name, int32_t position, int16_t domain) {
    // A digital pin is the digital kernel's own pin, which the wires resolve
    // and the display queries read.
    CBehPin* pin = domain == kDomainDigital ? new TModelPin(name, position)
                                            : new CBehPin(name, position, 0, position);
    pin->m_number = position;
    pin->m_parentId = 0;
    pin->m_active = 1;
    pin->m_direction = kDirectionInput;
    pin->m_domain = domain;
    return pin;
}
