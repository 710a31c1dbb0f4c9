/*
 * Exposes a shop weapon's plain data to scene content, each field under its own member name.
 * Nothing is checked or converted here, so readers get the values as content wrote them.
 */
#include "menus/object_properties.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

ENGINE_REGISTER(ObjectProperties, "ObjectProperties")
{
    r.field("Name", &ObjectProperties::Name);
    r.field("Zoom", &ObjectProperties::Zoom);
    r.field("Power", &ObjectProperties::Power);
    r.field("Capacity", &ObjectProperties::Capacity);
    r.field("Stability", &ObjectProperties::Stability);
    r.field("Price", &ObjectProperties::Price);
    r.field("Obj", &ObjectProperties::Obj);
    r.field("ObjButtons", &ObjectProperties::ObjButtons);
    r.field("PropertiesGUI", &ObjectProperties::PropertiesGUI);
}
