#pragma once

// Every window of the program, created once at start-up (Arranque::CrearVentanas) and
// living until it ends. Only the program's wiring and the tests reach them here; a
// window reaches another only through what the wiring gives it.
class TForm1;
class TFPrincipal;
class TFBuscarBim;
class TFElegirHoja;
class TFBuscarEmp;
class TFAcerca;
class TFEncabezado;
class TFUsuarios;
class TFBimestre;
class TExtemporaneos;
class TFElegirHojaExt;
class TFBuscarBimestreExt;
class TFBajas;
class TFElegirBaja;
class TFImportarSIRI;
class TFElegirArch;
class TFCargarCurp;
class TFArchivos;
class TFBitacora;
class TFRespaldos;
class TFCargas;

extern TForm1* Form1;
extern TFPrincipal* FPrincipal;
extern TFBuscarBim* FBuscarBim;
extern TFElegirHoja* FElegirHoja;
extern TFBuscarEmp* FBuscarEmp;
extern TFAcerca* FAcerca;
extern TFEncabezado* FEncabezado;
extern TFUsuarios* FUsuarios;
extern TFBimestre* FBimestre;
extern TExtemporaneos* FExtemporaneos;
extern TFElegirHojaExt* FElegirHojaExt;
extern TFBuscarBimestreExt* FBuscarBimestreExt;
extern TFBajas* FBajas;
extern TFElegirBaja* FElegirBaja;
extern TFImportarSIRI* FImportarSIRI;
extern TFElegirArch* FElegirArch;
extern TFCargarCurp* FCargarCurp;
extern TFArchivos* FArchivos;
extern TFBitacora* FBitacora;
extern TFRespaldos* FRespaldos;
extern TFCargas* FCargas;
