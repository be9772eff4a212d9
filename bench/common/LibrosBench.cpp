#include "LibrosBench.h"

#include <QDir>
#include <QFile>
#include <random>

QString LibroUnaVez(const QString& nombre, const std::function<void(lxw_workbook*)>& llenar,
                    bool compartidas)
{
    // "cc": with shared strings; workbooks of older benchmarks keep their own names.
    const QString ruta = QDir::temp().filePath(
        QStringLiteral("valtiner-bench-%1-%2.xlsx").arg(compartidas ? "cc" : "en-linea", nombre));
    if (QFile::exists(ruta)) return ruta;
    const QString temporal = ruta + QStringLiteral(".tmp");
    lxw_workbook_options opciones{};
    opciones.constant_memory = compartidas ? LXW_FALSE : LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(QFile::encodeName(temporal).constData(), &opciones);
    if (!libro) return {};
    llenar(libro);
    if (workbook_close(libro) != LXW_NO_ERROR || !QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        return {};
    }
    return ruta;
}

std::vector<int> OrdenFilas(int n, bool barajado)
{
    std::vector<int> orden(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        orden[size_t(i)] = i;
    if (!barajado) return orden;
    // Fisher-Yates over mt19937's numbers, which the standard fixes: the same order on every
    // machine (std::shuffle's is the library's own).
    std::mt19937 azar(20270103u);
    for (size_t i = orden.size(); i > 1; --i)
        std::swap(orden[i - 1], orden[azar() % i]);
    return orden;
}
