-- The layout files written, one row per file once it is in place: when (local time), who,
-- which file and period, the options as given, the detail records, the sum of the amount
-- fields as written (in cents), the SHA-256 of its bytes and where it went.
CREATE TABLE ArchivosEnviados (
    IdArchivo INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha TEXT NOT NULL,
    Quien TEXT NOT NULL,
    Tipo TEXT NOT NULL,
    Periodo INTEGER,
    Opciones TEXT NOT NULL,
    Registros INTEGER NOT NULL,
    Centavos INTEGER NOT NULL,
    Sha256 TEXT NOT NULL,
    Nombre TEXT NOT NULL,
    Ruta TEXT NOT NULL
);

CREATE INDEX ArchivosEnviados_Tipo ON ArchivosEnviados (Tipo, Periodo, Fecha);
