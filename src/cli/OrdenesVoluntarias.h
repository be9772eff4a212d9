#pragma once

#include <QStringList>

class ContextoCli;

void ImportarVoluntarias(ContextoCli& ctx, const QStringList& args);
void ExportarVoluntarias(ContextoCli& ctx, const QStringList& args);
