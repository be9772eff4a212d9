#include "caminos/URevision.h"

#include "app/Roles.h"
#include "base/ArchivoReemplazo.h"
#include "base/ErrorOperacion.h"
#include "controles/Dialogos.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <cerrno>

namespace
{

class ModeloHallazgos : public QAbstractTableModel
{
public:
    ModeloHallazgos(const QVector<Hallazgo>& hallazgos, QObject* padre)
        : QAbstractTableModel(padre), m_hallazgos(hallazgos)
    {
    }

    int rowCount(const QModelIndex& padre) const override
    {
        return padre.isValid() ? 0 : int(m_hallazgos.size());
    }
    int columnCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : 5; }

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        if (!indice.isValid()) return {};
        const Hallazgo& h = m_hallazgos[indice.row()];
        if (rol == Qt::ToolTipRole && indice.column() == 2) return h.clave;
        if (rol == Qt::ToolTipRole && indice.column() == 4) return h.mensaje;
        if (rol == Qt::DecorationRole && indice.column() == 3)
            return QApplication::style()->standardIcon(h.Aviso() ? QStyle::SP_MessageBoxWarning
                                                                 : QStyle::SP_MessageBoxCritical);
        if (rol != Qt::DisplayRole && rol != Qt::UserRole) return {};
        switch (indice.column()) {
        case 0:
            // The line sorts as a number.
            return rol == Qt::UserRole ? QVariant(h.linea) : QVariant(QString::number(h.linea));
        case 1: {
            if (h.numEmp.isEmpty()) return h.curp;
            const QString numero = QStringLiteral("(") + h.numEmp + QStringLiteral(")");
            return h.curp.isEmpty() ? numero : h.curp + QLatin1Char(' ') + numero;
        }
        case 2:
            return h.columna;
        case 3:
            return h.Aviso() ? QStringLiteral("Aviso") : QStringLiteral("Falla");
        default:
            return h.mensaje;
        }
    }

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        static const char* const titulos[] = {"Línea", "Empleado", "Campo", "Tipo", "Mensaje"};
        return QString::fromUtf8(titulos[seccion]);
    }

private:
    const QVector<Hallazgo>& m_hallazgos;
};

// "La revisión encontró 2 observaciones que ... y 1 aviso ...".
QString Resumen(qsizetype fallas, qsizetype avisos)
{
    QStringList partes;
    if (fallas == 1)
        partes << QStringLiteral("1 observación que puede hacer que el archivo sea rechazado");
    else if (fallas > 1)
        partes << QStringLiteral("%1 observaciones que pueden hacer que el archivo sea rechazado")
                      .arg(fallas);
    if (avisos == 1)
        partes << QStringLiteral("1 aviso de una clave que no sigue las reglas de hoy pero puede "
                                 "ser correcta");
    else if (avisos > 1)
        partes << QStringLiteral("%1 avisos de claves que no siguen las reglas de hoy pero pueden "
                                 "ser correctas")
                      .arg(avisos);
    QString texto = QStringLiteral("La revisión encontró ") + partes.join(QStringLiteral(" y ")) +
                    QLatin1Char('.');
    if (fallas == 0)
        texto += avisos == 1 ? QStringLiteral(" No impide escribir el archivo.")
                             : QStringLiteral(" No impiden escribir el archivo.");
    return texto;
}

} // namespace

TFRevision::TFRevision(const QVector<Hallazgo>& hallazgos, QWidget* padre, const QString& archivo)
    : QDialog(padre), m_hallazgos(hallazgos), m_archivo(archivo)
{
    setObjectName(QStringLiteral("TFRevision"));
    setWindowTitle(QStringLiteral("Revisión del archivo"));
    resize(860, 420);
    const qsizetype fallas = ContarFallas(hallazgos);
    Label1 = new QLabel(Resumen(fallas, hallazgos.size() - fallas), this);
    Label1->setWordWrap(true);
    // A model over the findings, not one item per cell: a store with a fault in every
    // record gives hundreds of thousands of rows.
    auto* modelo = new ModeloHallazgos(m_hallazgos, this);
    auto* orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(modelo);
    orden->setSortRole(Qt::UserRole);
    Tabla = new QTableView(this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setModel(orden);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->verticalHeader()->hide();
    Tabla->setSortingEnabled(true);
    Tabla->sortByColumn(0, Qt::AscendingOrder);
    Tabla->setColumnWidth(0, 60);
    Tabla->setColumnWidth(1, 240);
    Tabla->setColumnWidth(2, 120);
    Tabla->setColumnWidth(3, 70);
    Tabla->horizontalHeader()->setStretchLastSection(true);

    BGuardar = new QPushButton(QStringLiteral("Guardar lista..."), this);
    // Warnings alone are no reason to stop: writing is then the default.
    BEscribir = new QPushButton(fallas > 0 ? QStringLiteral("Escribir de todos modos")
                                           : QStringLiteral("Escribir el archivo"),
                                this);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    (fallas > 0 ? BCancelar : BEscribir)->setDefault(true);
    ConectarManejador(BGuardar, &QPushButton::clicked, this, &TFRevision::GuardarLista);
    connect(BEscribir, &QPushButton::clicked, this, &QDialog::accept);
    Restringir(BEscribir, Roles::MotivoCaptura(Roles::kEscribirArchivo));
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BGuardar);
    botones->addStretch();
    botones->addWidget(BEscribir);
    botones->addWidget(BCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(Tabla);
    todo->addLayout(botones);
}

namespace
{
bool g_prueba = false;
bool g_siguienteReal = false;
int g_mostrados = 0;
} // namespace

void TFRevision::ModoPrueba(bool activo)
{
    g_prueba = activo;
    g_siguienteReal = false;
    g_mostrados = 0;
}

void TFRevision::MostrarSiguienteReal()
{
    g_siguienteReal = true;
}

int TFRevision::Mostrados()
{
    return g_mostrados;
}

bool TFRevision::Confirmar(const QVector<Hallazgo>& hallazgos, QWidget* padre,
                           const QString& archivo)
{
    ++g_mostrados;
    if (g_prueba && !g_siguienteReal) return true;
    g_siguienteReal = false;
    TFRevision dialogo(hallazgos, padre, archivo);
    return dialogo.exec() == QDialog::Accepted;
}

void TFRevision::GuardarLista()
{
    // revision-voluntarias-2027-3.csv beside the file it is about.
    const QString base = QFileInfo(m_archivo).completeBaseName();
    const QString nombre = QStringLiteral("revision") +
                           (base.isEmpty() ? QString() : QLatin1Char('-') + base) +
                           QStringLiteral(".csv");
    const QString ruta =
        Dialogos::GuardarArchivo(QStringLiteral("revisiones"), nombre,
                                 QStringLiteral("Archivo CSV|*.csv"), QStringLiteral("csv"), this);
    if (ruta.isEmpty()) return;
    ArchivoReemplazo archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(HallazgosCsv(m_hallazgos)) < 0 ||
        !archivo.commit()) {
        const int sistema = errno;
        Mensajes::MostrarError(QStringLiteral("No se pudo guardar la lista en %1: %2")
                                   .arg(ruta, archivo.Motivo(sistema)),
                               this);
        return;
    }
}
