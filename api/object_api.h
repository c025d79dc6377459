//===- api/object_api.h - Drawing objects of the shown sheet ---------*- C++ -*-===//
//
// The drawing object functions are declared for hosts in include/zentab.h: creating
// shapes, polygons and metafile pictures at an anchor, walking and finding objects by
// id and name, selecting and reordering them, their position, the control properties
// (value, linked cell, list items, text), name and visibility, polygon points and
// pictures, and the view's tool modes.
//
// Objects are addressed by their 16-bit id on the view's shown sheet; types and modes
// go in and out as the hosts number them and are converted to the kinds' own codes
// here. Getters that fill a buffer write nothing when its size is 0.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <cstdint>

/// The kind (internal type, also a tool mode) of a host's tool mode or creatable
/// object type; -1 for one that is neither.
int32_t ObjectKindOfMode(int32_t publicMode);
/// The host's tool mode of an internal tool mode; -1 for one that is none.
int32_t ModeOfObjectKind(int32_t kind);
/// The host's object type of an object's internal type; -1 for an unknown type.
int32_t PublicObjectType(int32_t internalType);
