#include "LibrosPrueba.h"

#include <QDate>
#include <stdexcept>
#include <xlsxwriter.h>

void CrearLibro(const QString& ruta, const QList<HojaPrueba>& hojas)
{
    lxw_workbook* libro = workbook_new(ruta.toUtf8().constData());
    if (!libro) throw std::runtime_error("workbook_new");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    for (const HojaPrueba& h : hojas) {
        lxw_worksheet* hoja = workbook_add_worksheet(libro, h.nombre.toUtf8().constData());
        for (int f = 0; f < h.filas.size(); ++f) {
            for (int c = 0; c < h.filas[f].size(); ++c) {
                const QVariant& v = h.filas[f][c];
                if (!v.isValid()) continue;
                switch (v.metaType().id()) {
                case QMetaType::Double:
                case QMetaType::Int:
                case QMetaType::LongLong:
                    worksheet_write_number(hoja, f, c, v.toDouble(), nullptr);
                    break;
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(hoja, f, c, &dt, fecha);
                    break;
                }
                default:
                    worksheet_write_string(hoja, f, c, v.toString().toUtf8().constData(), nullptr);
                }
            }
        }
    }
    if (workbook_close(libro) != LXW_NO_ERROR) throw std::runtime_error("workbook_close");
}
