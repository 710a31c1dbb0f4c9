#pragma once
// Bullet shapes that own what they refer to, so a collider's shape is one object
// whose destruction frees everything. Physics internals; include only from .cpp files.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace engine::internal {

// A compound that owns its child shapes.
class OwningCompound final : public btCompoundShape {
public:
    void add_owned(const btTransform& local, std::unique_ptr<btCollisionShape> child)
    {
        addChildShape(local, child.get());
        m_owned.push_back(std::move(child));
    }

private:
    std::vector<std::unique_ptr<btCollisionShape>> m_owned;
};

// A static triangle mesh shape that owns its triangles.
class OwningMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), m_mesh(std::move(mesh))
    {
    }

private:
    std::unique_ptr<btTriangleMesh> m_mesh;
};

} // namespace engine::internal
