#pragma once
// `hunt content types`: the interface content can reach, as the registrations in the
// code declare it. Every type content can name, with its twin, its reflected base,
// its fields (those of internal bases included), the methods content may bind and
// its run-wide statics. Shared bases are not listed: content cannot name them.

#include <string>

enum class TypesFormat { Text, Markdown };

// The listing in `format`; the markdown form is the generated part of
// docs/components.md.
std::string content_types_listing(TypesFormat format);

// Prints the listing to standard output; the exit code of the command.
int list_content_types(TypesFormat format);

// The line of docs/components.md below which the markdown listing stands.
extern const char* const components_doc_marker;

// Rewrites what follows `components_doc_marker` in `doc` with the markdown listing,
// keeping the hand-written part above it. Prints the problem and returns 1 when the
// file cannot be read or written or has no marker line.
int update_components_doc(const std::string& doc);
