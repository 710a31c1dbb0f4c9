/*
 * Turns world triangles into two structures: a tiled Detour mesh for path queries, and a flat grid
 * of the walkable triangles themselves for exact ground heights. `build` checks its input, sizes
 * the cells and tiles, runs Recast's voxel steps tile by tile and, once the mesh and its query
 * both exist, stores them and calls `index_ground`. `nearest_point` then reads the query and
 * `ground_height` the grid; the two share no data. A build starts with `clear`, so one that fails
 * leaves the object empty rather than holding the previous mesh.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The polygon flag every walkable polygon carries (the query filter includes it).
constexpr unsigned short walk_flag = 1;
// The voxel grid of a build stays under this many cells across the whole mesh.
constexpr float max_cells = 1024.0f * 1024.0f;
// Path searches visit at most this many nodes.
constexpr int max_query_nodes = 2048;

// Smallest number of bits whose power of two is at least `v`: 1 gives 0, 8 gives 3, 9 gives 4.
int ceil_log2(unsigned v)
{
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

// Recast's build objects, freed with their own functions.
struct TileBuild {
    // All start null, so the destructor can run after any step of a tile has stopped early;
    // Recast's free functions accept null.
    rcHeightfield* heightfield = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* mesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~TileBuild()
    {
        rcFreeHeightField(heightfield);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

} // namespace

// Detour allocates these objects with its own allocator, so they have to go back through its free
// functions, not `delete`.
void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

// A polygon passes the filter when it shares a flag with the include set, so `walk_flag` here must
// match the flag `build` puts on the polygons.
NavMesh::NavMesh() : m_filter(std::make_unique<dtQueryFilter>())
{
    m_filter->setIncludeFlags(walk_flag);
    m_filter->setExcludeFlags(0);
}

// Defined here because the header only forward-declares `dtQueryFilter`, and destroying the filter
// needs the full type.
NavMesh::~NavMesh() = default;

void NavMesh::clear()
{
    // The query keeps a raw pointer to the mesh, so it goes first.
    m_query.reset();
    m_mesh.reset();
    m_polygons = 0;
    m_ground.clear();
    m_ground_start.clear();
    m_ground_list.clear();
    // A width of 0 is what `ground_height` takes as "no index".
    m_ground_w = m_ground_h = 0;
}

bool NavMesh::build(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                    const NavMeshSettings& settings, std::string& error)
{
    // Also needed by `index_ground`, which appends to `m_ground` and relies on finding it empty.
    clear();

    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(indices.size() / 3);
    if (nverts == 0 || ntris == 0) {
        error = "no walkable geometry";
        return false;
    }
    // Recast and the loops below index the vertices without checking, so a bad index has to be
    // caught before any of them runs.
    for (int i : indices)
        if (i < 0 || i >= nverts) {
            error = "a triangle refers to a vertex that does not exist";
            return false;
        }
    // A NaN or infinity would spread through the bounds into the cell size and the tile counts,
    // where converting it to an integer is undefined.
    for (const glm::vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "a vertex is not a finite number";
            return false;
        }
    // The lower limit keeps the divisions by `ch` below away from zero.
    const float ch = std::max(settings.cell_height, 0.01f);
    const int tile_cells = std::clamp(settings.tile_cells, 16, 1024);
    // Recast reads a flat float array; this relies on `glm::vec3` being three packed floats.
    const float* verts = &vertices[0].x;
    const int* tris = indices.data();

    float bmin[3], bmax[3];
    rcCalcBounds(verts, nverts, bmin, bmax);
    // Very large ground gets coarser cells, so a scene load never stalls on it.
    const float area = (bmax[0] - bmin[0]) * (bmax[2] - bmin[2]);
    // Ground of 600 m x 600 m gives sqrt(360000 / 1048576), about 0.59 m, which replaces a
    // requested 0.3 m; ground of 100 m x 100 m gives about 0.1 m, so the request stands.
    const float cs = std::max({settings.cell_size, 0.01f, std::sqrt(area / max_cells)});
    int grid_w = 0, grid_h = 0;
    rcCalcGridSize(bmin, bmax, cs, &grid_w, &grid_h);
    // Rounded up so that a partial tile covers the remainder: 333 cells with tiles of 128 make 3
    // tiles.
    const int tiles_x = (grid_w + tile_cells - 1) / tile_cells;
    const int tiles_z = (grid_h + tile_cells - 1) / tile_cells;
    const float tile_size = tile_cells * cs;

    // Detour's 32-bit polygon references share their bits between tile and polygon.
    const int tile_bits = std::min(ceil_log2(static_cast<unsigned>(tiles_x * tiles_z)), 14);
    // The cell limit bounds the area, not the shape: a long thin strip can still need more tiles
    // than 14 bits can number.
    if (tile_bits >= 14 && tiles_x * tiles_z > (1 << 14)) {
        error = "the walkable area is too large for the cell size";
        return false;
    }
    // Tile and polygon share 22 bits; Detour needs the other 10 of the 32 for the salt that tells
    // a stale reference from a current one. Nine tiles take 4 bits, leaving 18, or 262144 polygons
    // a tile.
    const int poly_bits = 22 - tile_bits;

    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = tile_size;
    params.tileHeight = tile_size;
    params.maxTiles = 1 << tile_bits;
    params.maxPolys = 1 << poly_bits;
    // Held locally until everything has succeeded, so an early return frees it and the members
    // stay empty.
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        error = "the navigation mesh could not be set up";
        return false;
    }

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(settings.max_slope, 0.0f, 89.0f);
    // Height and radius round up and climb rounds down, so voxels never grant more than the
    // settings allow. With the default settings and 0.3 m cells: 2.0 / 0.2 is 10 cells of head
    // room, 0.9 / 0.2 gives 4 of climb, and 0.5 / 0.3 gives 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agent_height / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.max_climb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agent_radius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells: 64 of them at 0.3 m are about 5.8 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = tile_cells;
    // Each tile is voxelised with a rim of its neighbours' ground. Without it, erosion by the
    // agent radius would treat the tile's edge as a wall and open a gap between tiles. A radius of
    // 2 cells gives a rim of 5, so a 128-cell tile is rasterised at 138 x 138.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch * 1.0f;
    const float border = cfg.borderSize * cs;

    // Triangles by the tiles their bounds touch (with the border), so each tile
    // rasterises only its own.
    std::vector<std::vector<int>> tile_tris(static_cast<size_t>(tiles_x * tiles_z));
    for (int t = 0; t < ntris; ++t) {
        // The bounds start inside out, so the first corner sets both ends.
        float lo_x = bmax[0], hi_x = bmin[0], lo_z = bmax[2], hi_z = bmin[2];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = vertices[static_cast<size_t>(tris[t * 3 + k])];
            lo_x = std::min(lo_x, v.x), hi_x = std::max(hi_x, v.x);
            lo_z = std::min(lo_z, v.z), hi_z = std::max(hi_z, v.z);
        }
        // With 38.4 m tiles and a 1.5 m border, a triangle from x = 37 to 38 m past the origin
        // reaches 35.5 to 39.5 and is listed in tiles 0 and 1. The clamps drop the border's reach
        // beyond the outer tiles.
        int x0 = std::max(0, static_cast<int>(std::floor((lo_x - border - bmin[0]) / tile_size)));
        int x1 = std::min(tiles_x - 1, static_cast<int>(std::floor((hi_x + border - bmin[0]) / tile_size)));
        int z0 = std::max(0, static_cast<int>(std::floor((lo_z - border - bmin[2]) / tile_size)));
        int z1 = std::min(tiles_z - 1, static_cast<int>(std::floor((hi_z + border - bmin[2]) / tile_size)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                tile_tris[static_cast<size_t>(z * tiles_x + x)].push_back(t);
    }

    rcContext ctx(false);
    std::vector<int> local_tris;
    std::vector<unsigned char> areas;
    size_t polygons = 0;
    for (int tz = 0; tz < tiles_z; ++tz)
        for (int tx = 0; tx < tiles_x; ++tx) {
            const std::vector<int>& mine = tile_tris[static_cast<size_t>(tz * tiles_x + tx)];
            // Here and at each step below, a tile that yields nothing is left out and the loop
            // goes on; `TileBuild` frees whatever the tile had allocated.
            if (mine.empty())
                continue;
            // Only x and z are narrowed to the tile; the height range stays that of the whole
            // geometry, so tiles share the same vertical voxel levels.
            rcVcopy(cfg.bmin, bmin);
            rcVcopy(cfg.bmax, bmax);
            cfg.bmin[0] = bmin[0] + tx * tile_size - border;
            cfg.bmin[2] = bmin[2] + tz * tile_size - border;
            cfg.bmax[0] = bmin[0] + (tx + 1) * tile_size + border;
            cfg.bmax[2] = bmin[2] + (tz + 1) * tile_size + border;

            local_tris.clear();
            for (int t : mine)
                local_tris.insert(local_tris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
            const int count = static_cast<int>(mine.size());
            // Zero is Recast's unwalkable area; the marking step raises only the triangles within
            // the slope limit. Steep ones are still rasterised, as obstacles.
            areas.assign(static_cast<size_t>(count), 0);

            TileBuild b;
            b.heightfield = rcAllocHeightfield();
            if (!b.heightfield ||
                !rcCreateHeightfield(&ctx, *b.heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
                continue;
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, local_tris.data(), count, areas.data());
            if (!rcRasterizeTriangles(&ctx, verts, nverts, local_tris.data(), areas.data(), count, *b.heightfield,
                                      cfg.walkableClimb))
                continue;
            // The order matters: this filter makes low obstacles such as kerbs walkable, and the
            // next two then take away spans at ledges or without head room, including any it has
            // just added.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.heightfield);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.heightfield);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.heightfield);
            b.compact = rcAllocCompactHeightfield();
            if (!b.compact ||
                !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.heightfield, *b.compact))
                continue;
            // Monotone regions: a little less even than the watershed, and much
            // quicker to build, which scene loads feel.
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) ||
                !rcBuildRegionsMonotone(&ctx, *b.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                continue;
            b.contours = rcAllocContourSet();
            if (!b.contours ||
                !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) ||
                b.contours->nconts == 0)
                continue;
            b.mesh = rcAllocPolyMesh();
            if (!b.mesh || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.mesh) || b.mesh->npolys == 0)
                continue;
            b.detail = rcAllocPolyMeshDetail();
            if (!b.detail ||
                !rcBuildPolyMeshDetail(&ctx, *b.mesh, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
                continue;
            // Recast leaves the flags for the caller to fill in; a polygon left at 0 would be
            // refused by the query filter.
            for (int i = 0; i < b.mesh->npolys; ++i)
                b.mesh->flags[i] = b.mesh->areas[i] == RC_WALKABLE_AREA ? walk_flag : 0;

            dtNavMeshCreateParams p{};
            p.verts = b.mesh->verts;
            p.vertCount = b.mesh->nverts;
            p.polys = b.mesh->polys;
            p.polyAreas = b.mesh->areas;
            p.polyFlags = b.mesh->flags;
            p.polyCount = b.mesh->npolys;
            p.nvp = b.mesh->nvp;
            p.detailMeshes = b.detail->meshes;
            p.detailVerts = b.detail->verts;
            p.detailVertsCount = b.detail->nverts;
            p.detailTris = b.detail->tris;
            p.detailTriCount = b.detail->ntris;
            // These three are in metres, unlike the cell counts in `cfg`. The vertices are still
            // in voxel units, which Detour scales by `cs` and `ch` from the mesh's own bounds,
            // already without the border.
            p.walkableHeight = settings.agent_height;
            p.walkableRadius = settings.agent_radius;
            p.walkableClimb = settings.max_climb;
            p.tileX = tx;
            p.tileY = tz;
            p.tileLayer = 0;
            rcVcopy(p.bmin, b.mesh->bmin);
            rcVcopy(p.bmax, b.mesh->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int size = 0;
            if (!dtCreateNavMeshData(&p, &data, &size))
                continue;
            // With this flag the mesh owns `data` once the tile is added; when adding fails it is
            // still ours to free.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            polygons += static_cast<size_t>(b.mesh->npolys);
        }

    if (polygons == 0) {
        error = "the geometry has no area an agent can stand on";
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), max_query_nodes))) {
        error = "the navigation query could not be set up";
        return false;
    }
    // Moving the pointer leaves the mesh at the same address, so the one held by the query stays
    // valid.
    m_mesh = std::move(mesh);
    m_query = std::move(query);
    m_polygons = polygons;
    // Takes the clamped slope, so the ground index and the voxel mesh apply the same limit.
    index_ground(vertices, indices, cfg.walkableSlopeAngle);
    return true;
}

// Collects the triangles an agent can stand on, then lists them by bucket in two passes: one
// counts the entries per bucket, the other fills them in.
void NavMesh::index_ground(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices, float max_slope)
{
    // A unit normal's y is the cosine of the slope, so 45 degrees asks for at least about 0.707.
    // Undersides have a negative y and fail too.
    const float min_up = std::cos(max_slope * 0.017453292f);
    std::vector<glm::vec3> corners; // three per walkable triangle, for the buckets
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = vertices[static_cast<size_t>(indices[t])], b = vertices[static_cast<size_t>(indices[t + 1])],
                        c = vertices[static_cast<size_t>(indices[t + 2])];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Written as a negated comparison so that a NaN length is rejected along with a degenerate
        // triangle.
        if (!(len > 1e-8f) || n.y / len < min_up)
            continue; // walls, steep faces and undersides are not stood on
        // Seen from above (x, z); a triangle standing on edge covers no point.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-12f)
            continue;
        // The division by `d` is done once here, leaving `ground_height` only multiplications and
        // additions.
        m_ground.push_back({c.x, c.z, (b.z - c.z) / d, (c.x - b.x) / d, (c.z - a.z) / d, (a.x - c.x) / d, a.y, b.y, c.y});
        corners.insert(corners.end(), {a, b, c});
        for (const glm::vec3& v : {a, b, c}) {
            lo = glm::min(lo, glm::vec2(v.x, v.z));
            hi = glm::max(hi, glm::vec2(v.x, v.z));
        }
    }
    const int count = static_cast<int>(m_ground.size());
    if (count == 0)
        return;
    // About two buckets per triangle when they are spread evenly: a terrain's
    // triangles, listed in every bucket their bounds touch, then number two to four
    // in a bucket instead of eight with buckets of a terrain cell's size (the agents
    // stand on them every frame); never a bucket under half a metre and never more
    // than a million buckets.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const float per_side = std::sqrt(std::max(static_cast<float>(count) * 2.0f, 1.0f));
    // 5000 triangles over 100 m x 100 m give 100 buckets a side, each 1 m across.
    m_ground_cell = std::max({0.5f, extent / per_side, extent / 1024.0f});
    m_ground_origin = lo;
    // The extra bucket takes points exactly on the far edge: 100 m / 1 m is index 100, which needs
    // 101 buckets.
    m_ground_w = static_cast<int>((hi.x - lo.x) / m_ground_cell) + 1;
    m_ground_h = static_cast<int>((hi.y - lo.y) / m_ground_cell) + 1;
    // Both passes go through this one function, so they visit the same buckets and the fill cannot
    // outrun the count.
    auto cells = [&](int t, auto&& visit) {
        const glm::vec3* v = &corners[static_cast<size_t>(t) * 3];
        const glm::vec2 a = (glm::min(glm::min(glm::vec2(v[0].x, v[0].z), glm::vec2(v[1].x, v[1].z)), glm::vec2(v[2].x, v[2].z)) - lo) / m_ground_cell;
        const glm::vec2 b = (glm::max(glm::max(glm::vec2(v[0].x, v[0].z), glm::vec2(v[1].x, v[1].z)), glm::vec2(v[2].x, v[2].z)) - lo) / m_ground_cell;
        for (int z = static_cast<int>(a.y); z <= std::min(static_cast<int>(b.y), m_ground_h - 1); ++z)
            for (int x = static_cast<int>(a.x); x <= std::min(static_cast<int>(b.x), m_ground_w - 1); ++x)
                visit(z * m_ground_w + x);
    };
    // Counts are stored one place late, so the running sum turns them into start offsets: buckets
    // of 2, 0 and 3 entries are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
    m_ground_start.assign(static_cast<size_t>(m_ground_w * m_ground_h) + 1, 0);
    for (int t = 0; t < count; ++t)
        cells(t, [&](int cell) { ++m_ground_start[static_cast<size_t>(cell) + 1]; });
    for (size_t i = 1; i < m_ground_start.size(); ++i)
        m_ground_start[i] += m_ground_start[i - 1];
    m_ground_list.assign(static_cast<size_t>(m_ground_start.back()), 0);
    // A moving write position per bucket; `m_ground_start` itself must stay as it is for lookups.
    std::vector<int> fill(m_ground_start.begin(), m_ground_start.end() - 1);
    for (int t = 0; t < count; ++t)
        cells(t, [&](int cell) { m_ground_list[static_cast<size_t>(fill[static_cast<size_t>(cell)]++)] = t; });
}

// Looks in the single bucket under the point, which is enough because a triangle is listed in
// every bucket its bounds touch.
std::optional<float> NavMesh::ground_height(glm::vec3 point, float above, float below) const
{
    if (m_ground_w == 0 || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return std::nullopt;
    const float fx = (point.x - m_ground_origin.x) / m_ground_cell, fz = (point.z - m_ground_origin.y) / m_ground_cell;
    // Tested before the conversion to integers, which would turn -0.5 into 0 and accept a point
    // outside the grid.
    if (fx < 0.0f || fz < 0.0f || fx >= static_cast<float>(m_ground_w) || fz >= static_cast<float>(m_ground_h))
        return std::nullopt;
    const int cell = static_cast<int>(fz) * m_ground_w + static_cast<int>(fx);
    std::optional<float> best;
    for (int i = m_ground_start[static_cast<size_t>(cell)]; i < m_ground_start[static_cast<size_t>(cell) + 1]; ++i) {
        const GroundTriangle& g = m_ground[static_cast<size_t>(m_ground_list[static_cast<size_t>(i)])];
        // For corners a (0, 0), b (0, 4), c (4, 0) in x and z, the point (1, 1) gets weights 0.5,
        // 0.25 and 0.25; corner heights of 0, 1 and 2 then give 0.75.
        const float dx = point.x - g.cx, dz = point.z - g.cz;
        const float wa = g.ka_x * dx + g.ka_z * dz;
        const float wb = g.kb_x * dx + g.kb_z * dz;
        const float wc = 1.0f - wa - wb;
        // A small tolerance, so that rounding does not let a point on the edge shared by two
        // triangles miss both.
        constexpr float edge = -1e-5f;
        if (wa < edge || wb < edge || wc < edge)
            continue;
        const float y = wa * g.ya + wb * g.yb + wc * g.yc;
        // The window separates storeys: with 0.7 m each way from a point at height 5, a bridge at
        // 5.1 is found and the floor at 0 is not.
        if (y <= point.y + above && y >= point.y - below && (!best || y > *best))
            best = y;
    }
    return best;
}

bool NavMesh::nearest_point(glm::vec3 point, glm::vec3 half_extents, glm::vec3& out) const
{
    if (!m_query)
        return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // checked; `out` is left untouched on failure.
    if (dtStatusFailed(m_query->findNearestPoly(&point.x, &half_extents.x, m_filter.get(), &ref, nearest)) || !ref)
        return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

} // namespace engine
