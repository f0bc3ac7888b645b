// What nearly every test program includes: GoogleTest, the Qt Core set and a scratch folder.
#pragma once

#include "core_headers.h"

#include <thread>

#include <gtest/gtest.h>
#include <QTemporaryDir>
