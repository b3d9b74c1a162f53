// The configuration database's file format: its tables and indexes.
#pragma once

#include <span>

namespace Orvane {

// The nine CREATE TABLE IF NOT EXISTS statements, each followed by its table's
// CREATE INDEX IF NOT EXISTS (eight; t_configdata has none), in creation order.
std::span<const char* const> SchemaStatements();

}  // namespace Orvane
