#pragma once
// Data assets: objects of plain data loaded from the resource folder once and
// shared by everyone who loads the same path (the level catalogue, for example).
// They live until the engine shuts down.

#include "engine/core/object.h"

#include <string>

namespace engine {

class Asset : public Object {
public:
    const TypeInfo* type_info() const override { return m_type; }
    const std::string& resource_path() const { return m_path; }
    std::string describe() const override { return m_path; }

    // Content layer only.
    void set_origin(const TypeInfo* type, std::string path)
    {
        m_type = type;
        m_path = std::move(path);
    }

private:
    const TypeInfo* m_type = nullptr;
    std::string m_path;
};

} // namespace engine
