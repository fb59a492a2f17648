// Where a program keeps its own files: beside its executable, so a copied folder keeps them.
#pragma once

#include <QString>

// The directory of the running executable, with its trailing separator.
QString ExeDir();
