// Adding one tag to an open index file being built: the tag header is filled
// from the definition and the key source, the tree built, the tag header
// appended after it and the descriptor entered (replacing a tag whose name
// begins with this one's).
#pragma once

#include "engine/internal/work_area.h"
#include "index/key_source.h"
#include "index/make_index.h"
#include "index/mdx_file.h"
#include "index/tag_definition.h"

namespace mdx {

// True when the tag was added. Failures are recorded with their text followed
// by " [AddIndexTag()]" (the tree build's own texts end in " [MakeIndex]"); a
// failed tag leaves no descriptor, though blocks already written stay.
// Checks that need no key source: the key expression's length. False after
// recording the failure.
bool CheckTagDefinition(const IndexTagDef& definition);

bool AddTagWithKeys(MdxFile& file, engine::WorkArea& area, const IndexTagDef& definition, KeySource& keys);

// Adds the tag of `definition` to `file`, an index file being built for the
// table of `area`, with its keys from `factory`. With `may_reopen`, a shared
// table is taken exclusively for the build (225 and the table's name when
// another program holds it) and shared again afterwards (a failure there
// records "Cannot_Reopen_Database_Sharable " and the table's name under the
// failure's code). True when the tag was added.
bool AddIndexTagWith(engine::WorkArea& area, MdxFile& file, const IndexTagDef& definition, bool may_reopen,
                     const KeySourceFactory& factory);

// Whether AddIndexTag would take the definition for the table of `area`, as
// far as can be told without reading the records: the FOR and key expressions
// compile, the key's type can be indexed and its length (for a character key,
// that of the current record's key) is 1 to 100. False after recording the
// failure as AddIndexTag would. A character key must also be as long on a
// blank record as on the current one (266), or the tag could not be opened.
bool CheckIndexTag(engine::WorkArea& area, const IndexTagDef& definition);

// AddIndexTagWith with the keys of the definition's expressions.
bool AddIndexTag(engine::WorkArea& area, MdxFile& file, const IndexTagDef& definition, bool may_reopen);

// The same on the current table, after the in-use check (215 with
// "AddIndexTag").
bool AddIndexTagWith(MdxFile& file, const IndexTagDef& definition, bool may_reopen, const KeySourceFactory& factory);
bool CheckIndexTag(const IndexTagDef& definition);
bool AddIndexTag(MdxFile& file, const IndexTagDef& definition, bool may_reopen);

}  // namespace mdx
