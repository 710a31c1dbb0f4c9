// The content library's reports. Its other parts, each in its own file:
//
//   content_library_paths.cpp       what paths content may use (symbolic links included)
//   content_library_build_list.cpp  build.json: the scenes by build index, the tags
//   content_library_scenes.cpp      parsing and building scenes
//   content_library_templates.cpp   templates and their instances
//   content_library_assets.cpp      data assets, sprites, models
//   content_library_check.cpp       `check`: everything built and validated
#include "engine/content/content_library.h"

#include "engine/core/log.h"

namespace engine {

void ContentLibrary::set_error_sink(ErrorSink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void ContentLibrary::report(const ContentError& full)
{
    const ContentError error = full.shortened();
    ErrorSink sink;
    {
        std::lock_guard lock(m_mutex);
        if (!m_reported.insert(error.to_string()).second)
            return;
        ++m_error_count;
        sink = m_sink;
    }
    if (sink)
        sink(error);
    else
        Log::error(error.to_string());
}

size_t ContentLibrary::error_count() const
{
    std::lock_guard lock(m_mutex);
    return m_error_count;
}

} // namespace engine
