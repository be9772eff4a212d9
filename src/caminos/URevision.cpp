#include "caminos/URevision.h"

#include "app/RegistroArchivos.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "base/ArchivoReemplazo.h"
#include "base/ErrorOperacion.h"
#include "controles/Dialogos.h"
#include "controles/GraficaBarras.h"
#include "controles/Manejador.h"
#include "controles/Mensajes.h"
#include "controles/Restriccion.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cerrno>
#include <functional>

// A table over values the dialog keeps, cell by cell through a function: a file of hundreds
// of thousands of records gets no item per cell. Qt::UserRole gives the value a column sorts
// by.
class ModeloRevision : public QAbstractTableModel
{
public:
    using Dato = std::function<QVariant(int fila, int columna, int rol)>;
    ModeloRevision(QStringList titulos, QObject* padre)
        : QAbstractTableModel(padre), m_titulos(std::move(titulos))
    {
    }
    void Reiniciar(int filas, Dato dato)
    {
        beginResetModel();
        m_filas = filas;
        m_dato = std::move(dato);
        endResetModel();
    }
    int rowCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : m_filas; }
    int columnCount(const QModelIndex& padre) const override
    {
        return padre.isValid() ? 0 : int(m_titulos.size());
    }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (!i.isValid() || !m_dato) return {};
        if (rol == Qt::TextAlignmentRole)
            return m_dato(i.row(), i.column(), Qt::UserRole).typeId() == QMetaType::QString
                       ? QVariant()
                       : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if (rol != Qt::DisplayRole && rol != Qt::UserRole) return {};
        return m_dato(i.row(), i.column(), rol);
    }
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override
    {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        return m_titulos.value(seccion);
    }

private:
    QStringList m_titulos;
    int m_filas = 0;
    Dato m_dato;
};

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
    if (fallas == 0 && avisos == 0) return QStringLiteral("La revisión no encontró observaciones.");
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

QString Pesos(qint64 centavos)
{
    return RegistroArchivos::PesosVentana(centavos);
}

QString Registros(qint64 n)
{
    return n == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(n);
}

QTableView* NuevaTabla(const QString& nombre, ModeloRevision* modelo, QWidget* padre)
{
    auto* orden = new QSortFilterProxyModel(padre);
    orden->setSourceModel(modelo);
    orden->setSortRole(Qt::UserRole);
    auto* tabla = new QTableView(padre);
    tabla->setObjectName(nombre);
    tabla->setModel(orden);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->verticalHeader()->hide();
    tabla->setSortingEnabled(true);
    tabla->sortByColumn(-1, Qt::AscendingOrder);
    tabla->horizontalHeader()->setStretchLastSection(true);
    return tabla;
}

// A cell of money: shown in the locale's form, sorted by its cents.
QVariant Dinero(qint64 centavos, int rol)
{
    return rol == Qt::UserRole ? QVariant(centavos) : QVariant(Pesos(centavos));
}

} // namespace

TFRevision::TFRevision(const QVector<Hallazgo>& hallazgos, QWidget* padre, const QString& archivo,
                       const TotalesLayout* contenido, const ComparacionPeriodos* comparacion)
    : QDialog(padre), m_hallazgos(hallazgos), m_archivo(archivo)
{
    if (contenido) m_contenido = *contenido;
    if (comparacion) m_comparacion = *comparacion;
    setObjectName(QStringLiteral("TFRevision"));
    setWindowTitle(QStringLiteral("Revisión del archivo"));
    resize(960, 560);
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
    // The core refuses it too (ArchivoLayout::Escribir); the button says so beforehand.
    if (!Roles::SinCaptura(Roles::kEscribirArchivo).isEmpty()) BCancelar->setDefault(true);
    ConectarManejador(BGuardar, &QPushButton::clicked, this, &TFRevision::GuardarLista);
    connect(BEscribir, &QPushButton::clicked, this, &QDialog::accept);
    Restringir(BEscribir, Roles::MotivoCaptura(Roles::kEscribirArchivo));
    connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addWidget(BGuardar);
    botones->addStretch();
    botones->addWidget(BEscribir);
    botones->addWidget(BCancelar);
    Pestanas = new QTabWidget(this);
    Pestanas->setObjectName(QStringLiteral("Pestanas"));
    auto* observaciones = new QWidget(Pestanas);
    auto* capa = new QVBoxLayout(observaciones);
    capa->addWidget(Label1);
    capa->addWidget(Tabla);
    Pestanas->addTab(observaciones, QStringLiteral("Observaciones"));
    if (m_contenido) PonerContenido();
    if (m_comparacion) PonerComparacion();
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Pestanas);
    todo->addLayout(botones);
}

void TFRevision::PonerContenido()
{
    const TotalesLayout& t = *m_contenido;
    auto* pagina = new QWidget(Pestanas);
    LContenido = new QLabel(
        QStringLiteral("El archivo llevará %1 después del encabezado; la suma de sus importes "
                       "es %2.")
            .arg(Registros(t.Registros()), Pesos(t.Centavos())),
        pagina);
    LContenido->setObjectName(QStringLiteral("LContenido"));
    LContenido->setWordWrap(true);
    const QVector<TotalesLayout::Columna>& columnas = t.Columnas();
    auto* totales =
        new ModeloRevision({QStringLiteral("Importe"), QStringLiteral("Veces por registro"),
                            QStringLiteral("Total"), QStringLiteral("Total en el archivo")},
                           this);
    totales->Reiniciar(int(columnas.size()), [&columnas](int f, int c, int rol) -> QVariant {
        const TotalesLayout::Columna& col = columnas[f];
        switch (c) {
        case 0:
            return col.nombre;
        case 1:
            return rol == Qt::UserRole ? QVariant(col.veces) : QVariant(QString::number(col.veces));
        case 2:
            return Dinero(col.centavos, rol);
        default:
            return Dinero(col.centavos * col.veces, rol);
        }
    });
    TablaTotales = NuevaTabla(QStringLiteral("TablaTotales"), totales, pagina);
    TablaTotales->setColumnWidth(0, 160);
    TablaTotales->setColumnWidth(1, 130);
    TablaTotales->setColumnWidth(2, 140);
    TablaTotales->setMaximumHeight(40 + 30 * int(std::max<qsizetype>(1, columnas.size())));
    TablaTotales->setVisible(!columnas.isEmpty());

    QStringList titulos{QStringLiteral("Línea"), QStringLiteral("Número"),
                        QStringLiteral("CURP"),  QStringLiteral("RFC"),
                        QStringLiteral("NSS"),   QStringLiteral("Nombre")};
    for (const TotalesLayout::Columna& c : columnas)
        titulos << c.nombre;
    if (!columnas.isEmpty()) titulos << QStringLiteral("Total");
    auto* registros = new ModeloRevision(titulos, this);
    const QVector<TotalesLayout::Registro>& lista = t.Lista();
    const int importes = int(columnas.size());
    registros->Reiniciar(int(lista.size()), [&lista, importes](int f, int c, int rol) -> QVariant {
        const TotalesLayout::Registro& r = lista[f];
        switch (c) {
        case 0:
            // The header is line 1.
            return rol == Qt::UserRole ? QVariant(f + 2) : QVariant(QString::number(f + 2));
        case 1:
            return r.numEmp;
        case 2:
            return r.curp;
        case 3:
            return r.rfc;
        case 4:
            return r.nss;
        case 5:
            return r.nombre;
        default:
            return c - 6 < importes ? Dinero(r.importes[c - 6], rol) : Dinero(r.total, rol);
        }
    });
    TablaRegistros = NuevaTabla(QStringLiteral("TablaRegistros"), registros, pagina);
    TablaRegistros->setColumnWidth(0, 60);
    TablaRegistros->setColumnWidth(2, 170);
    TablaRegistros->setColumnWidth(3, 120);
    TablaRegistros->setColumnWidth(5, 220);
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(LContenido);
    capa->addWidget(TablaTotales);
    capa->addWidget(TablaRegistros, 1);
    Pestanas->addTab(pagina, QStringLiteral("Contenido"));
}

void TFRevision::PonerComparacion()
{
    const ComparacionPeriodos& c = *m_comparacion;
    auto* pagina = new QWidget(Pestanas);
    const PeriodoTotal& actual = c.Actual();
    QString periodos =
        QStringLiteral("Este periodo (%1): %2, %3.")
            .arg(actual.Nombre(), Registros(actual.registros), Pesos(actual.centavos));
    periodos += c.Anterior() ? QStringLiteral(" Periodo anterior (%1): %2, %3.")
                                   .arg(c.Anterior()->Nombre(), Registros(c.Anterior()->registros),
                                        Pesos(c.Anterior()->centavos))
                             : QStringLiteral(" No hay un periodo anterior.");
    LPeriodos = new QLabel(periodos, pagina);
    LPeriodos->setObjectName(QStringLiteral("LPeriodos"));
    LPeriodos->setWordWrap(true);
    auto* etiqueta =
        new QLabel(QStringLiteral("Cambio de importe a partir del cual se lista (%):"), pagina);
    EUmbral = new QDoubleSpinBox(pagina);
    EUmbral->setObjectName(QStringLiteral("EUmbral"));
    EUmbral->setRange(0, 10000);
    EUmbral->setDecimals(1);
    EUmbral->setSingleStep(5);
    EUmbral->setValue(ComparacionPeriodos::kUmbral);
    etiqueta->setBuddy(EUmbral);
    LCambios = new QLabel(pagina);
    LCambios->setObjectName(QStringLiteral("LCambios"));
    m_modeloComparacion = new ModeloRevision({QStringLiteral("Número"), QStringLiteral("CURP"),
                                              QStringLiteral("Nombre"), QStringLiteral("Qué"),
                                              QStringLiteral("Anterior"), QStringLiteral("Actual"),
                                              QStringLiteral("Cambio (%)")},
                                             this);
    TablaComparacion = NuevaTabla(QStringLiteral("TablaComparacion"), m_modeloComparacion, pagina);
    TablaComparacion->setColumnWidth(1, 170);
    TablaComparacion->setColumnWidth(2, 220);
    Grafica = new GraficaBarras(pagina);
    QVector<GraficaBarras::Barra> barras;
    for (const PeriodoTotal& p : c.Historia())
        barras.append({p.Nombre(), double(p.centavos) / 100.0, p.id == actual.id});
    Grafica->FijarBarras(barras);
    Grafica->setToolTip(QStringLiteral("Suma de los importes de los últimos doce periodos"));

    auto* umbral = new QHBoxLayout;
    umbral->addWidget(etiqueta);
    umbral->addWidget(EUmbral);
    umbral->addStretch();
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(LPeriodos);
    capa->addLayout(umbral);
    capa->addWidget(LCambios);
    capa->addWidget(TablaComparacion, 1);
    capa->addWidget(Grafica);
    Pestanas->addTab(pagina, QStringLiteral("Periodo anterior"));
    ConectarManejador(EUmbral, &QDoubleSpinBox::valueChanged, this, &TFRevision::UmbralCambiado);
    UmbralCambiado();
}

void TFRevision::UmbralCambiado()
{
    const ComparacionPeriodos& c = *m_comparacion;
    const double umbral = EUmbral->value();
    m_filasComparacion.clear();
    const QVector<ComparacionPeriodos::Empleado> nuevos = c.Nuevos();
    const QVector<ComparacionPeriodos::Empleado> ausentes = c.Ausentes();
    const QVector<ComparacionPeriodos::Empleado> cambios = c.Cambios(umbral);
    for (const auto& e : nuevos)
        m_filasComparacion.append({QStringLiteral("Nuevo"), e});
    for (const auto& e : ausentes)
        m_filasComparacion.append({QStringLiteral("Ya no está"), e});
    for (const auto& e : cambios)
        m_filasComparacion.append({QStringLiteral("Cambió"), e});
    LCambios->setText(
        QStringLiteral("Nuevos: %1. Ya no están: %2. Con un cambio de más del %3 %: %4.")
            .arg(nuevos.size())
            .arg(ausentes.size())
            .arg(QLocale().toString(umbral, 'f', umbral == std::floor(umbral) ? 0 : 1))
            .arg(cambios.size()));
    const auto& filas = m_filasComparacion;
    m_modeloComparacion->Reiniciar(
        int(filas.size()), [&filas](int f, int col, int rol) -> QVariant {
            const auto& [que, e] = filas[f];
            switch (col) {
            case 0:
                return e.numEmp;
            case 1:
                return e.curp;
            case 2:
                return e.nombre;
            case 3:
                return que;
            case 4:
                return e.enAnterior ? Dinero(e.anterior, rol) : QVariant(QString());
            case 5:
                return e.enActual ? Dinero(e.actual, rol) : QVariant(QString());
            default: {
                const std::optional<double> p = e.Porcentaje();
                if (!e.enAnterior || !e.enActual || !p) return QString();
                return rol == Qt::UserRole ? QVariant(*p)
                                           : QVariant(QLocale().toString(*p, 'f', 1));
            }
            }
        });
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
                           const QString& archivo, const TotalesLayout* contenido,
                           const ComparacionPeriodos* comparacion)
{
    ++g_mostrados;
    if (g_prueba && !g_siguienteReal) return true;
    g_siguienteReal = false;
    TFRevision dialogo(hallazgos, padre, archivo, contenido, comparacion);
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
