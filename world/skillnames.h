#pragma once
// The skills' names as the editors show them: the template editor and the
// party editor offer the same eight.
#include "world/basecharacter.h"

#include <QList>
#include <QPair>
#include <QString>

// In TSkillSet order.
const QList<QPair<TSkillSet, QString>>& SkillNames();
