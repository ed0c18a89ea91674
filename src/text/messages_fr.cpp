// The French table.
#include <string>

#include "text/catalogue_source.h"
#include "text/version.h"

namespace rosta::text {

// Builds the table on the first call and hands every later caller the same object. The four locals
// are static, so the language initialises them once, in the order written, even when several
// threads make the first call together. The three composed strings have to stay above the
// catalogue because its initialiser reads them. If building the catalogue throws, the exception
// reaches the caller and the next call tries the catalogue again, while the strings already built
// are kept. Nothing called while it is being built may call this function again.
const MessageCatalogue& FrenchCatalogue() {
  // The explicit std::string around the version gives operator+ a string to work on, so the
  // literals on both sides can be joined to it. The gap before the notice is a fixed run of seven
  // blanks, not padding to a column, so the notice moves with the length of the version: a version
  // of three characters puts it after 6 + 3 + 7 = 16 characters, one of five characters after 18.
  // A layout that needs the notice at a fixed place has to compute the gap here.
  static const std::string banner =
      "ROSTA " + std::string(kVersion) + "       " + std::string(kMakersNotice);
  // Joined once here and used for the MsgCompiledBy row, so the version and the notice come from
  // the same constants as the banner and cannot drift from it. Accented letters make the length in
  // bytes differ from the length in letters: in UTF-8 the word \"Compilé\" has seven letters but
  // takes eight bytes. Code that pads, cuts or centres this text, or any other accented row of the
  // table, by its size() would therefore be off by one for each such letter.
  static const std::string compiledBy =
      "Compilé par ROSTA version " + std::string(kVersion) + ", " + std::string(kMakersNotice);
  // The first of the version rows. It carries the lower-case command name that the help rows also
  // show in their syntax, example and manual lines, so a renamed command has to be changed in both
  // places. Like the two strings above, it is static and finished before the catalogue; static
  // objects are destroyed in the reverse order, so it also outlives the catalogue at exit.
  static const std::string nameAndVersion = "rosta-fr " + std::string(kVersion);
  // Designated initialisers must follow the order in which the members are declared, so a new
  // member goes at its declared place, not at the end. Each text is paired with its identifier,
  // whereas the month names carry none and depend on their position, January first. Blanks at the
  // ends of texts such as \" et \" and \" le \" belong to them; trimmed, they would run into their
  // neighbours. The sort keyword TRI is spelled again in the option rows and twice in the help
  // rows, so all must change together. With the day first, HeaderDate gives \"03 Février 1997\".
  static const MessageCatalogue catalogue = MakeCatalogue({
      .texts =
          {
              {MsgProcessingFirstFile, "Traitement du premier fichier:"},
              {MsgProcessingSecondFile, "Traitement du second fichier:"},
              {MsgProcessingLine, "Traitement de la ligne"},
              {MsgLine, "Ligne"},
              {MsgCompilingDone, "Compilation terminée."},
              {MsgProcessingTime, "Processing time: "},

              {MsgMissingCommandLine, "Ligne de commande manquante!"},
              {LogMissingCommandLine, "   Ligne de commande manquante"},
              {MsgIllegalCommandLine, "Ligne de commande illégale: "},
              {LogIllegalCommandLine, "   Ligne de commande illégale"},
              {LogCommandLineQuoteOpen, "   - `"},
              {LogCommandLineQuoteClose, "'"},
              {KwSort, "TRI"},
              {KwChanges, "MODIFS"},

              {MsgBannerTitle, banner},
              {MsgBannerSubtitle, "                 Comparateur de nodelists"},
              {MsgInputFiles, "Fichiers d'entrée = "},
              {MsgOutputFile, "Fichier de sortie = "},
              {MsgNoAdmin, "Les adresses administratives seront exclues."},
              {MsgNoPoints, "Les systèmes `point' seront exclus."},
              {MsgNoPrivate, "Les systèmes privés seront exclus."},
              {MsgNoDown, "Les systèmes `hors-ligne' seront exclus."},
              {MsgNetOnlyStart, "Seules les adresses "},
              {MsgNetOnlyEnd, "/* seront inclues."},
              {MsgNoHold, "Les systèmes `Hold' seront exclus."},
              {MsgNoPhonePrefix, "Les préfixes de téléphone (`+' et `1-') seront enlevés."},
              {MsgNoSpecialFlags, "Les indicateurs FAX ne seront pas présents."},
              {MsgNoDateHeader, "La date de compilation n'apparaîtra pas en entête."},
              {MsgOutputOrder, "Ordre dans la liste:"},
              {MsgOverwrite, "  Si trouvé, le fichier de sortie sera écrasé."},
              {MsgColumnAddress, "Adresse-réseau"},
              {MsgColumnBbsName, "nom du Babillard"},
              {MsgColumnLocation, "Localité du babillard"},
              {MsgColumnOperator, "nom de l'Opérateur"},
              {MsgColumnTelephone, "no de Téléphone"},
              {MsgColumnSpeed, "Vitesse max. du modem"},
              {MsgColumnInternet, "adresse Internet"},

              {MsgIllegalConfigParameters, "Paramêtres illégaux dans le fichier de configuration!"},
              {MsgFaultyLineFollows, "La ligne fautive se lit comme suit:"},
              {LogIllegalConfigParameter, "   Paramêtre illégal dans le fichier de configuration"},
              {LogFaultyLineQuoteOpen, "   Ligne fautive: `"},
              {LogFaultyLineQuoteClose, "'"},

              {MsgInputNotFound, "Fichier d'entrée introuvable!"},
              {LogInputNotFound, "   Fichier d'entrée introuvable"},
              {MsgConfigNotFound, "Fichier de configuration introuvable!"},
              {LogConfigNotFound, "   Fichier de configuration introuvable"},
              {MsgNoSecondFile, "Pas de second fichier pour faire la comparaison!"},
              {LogNoSecondFile, "   Pas de second fichier pour comparer"},
              {MsgOutOfMemory1, "ROSTA a manqué de mémoire;  il a besoin d'au moins 534k"},
              {MsgOutOfMemory2, "(547 000) octets pour rouler.  Veuillez enlever quelques"},
              {MsgOutOfMemory3, "TSRs et essayer de nouveau."},
              {LogOutOfMemory, "   Manque de mémoire"},
              {MsgFailureType, "Erreur de type"},
              {MsgFailureLocation, "trouvée à la référence"},
              {MsgIllegalOutputName, "Nom de fichier de sortie illégal: "},
              {MsgWorkFilesInternal, "   *.WRK est utilisé internement par le logiciel!"},
              {LogWorkFileAsOutput, "*.WRK utilisé comme fichier de sortie."},

              {MsgSortingFirstFile, "Tri du premier fichier..."},
              {MsgSortingSecondFile, "Tri du second fichier..."},
              {MsgSortPassNo, "Passe no."},
              {MsgBlockInputBegins, "Lecture de bloc en cours..."},
              {MsgInputBlockFinished, "Lecture de bloc terminée"},
              {MsgSortBegins, "Début du tri..."},
              {MsgBlockEndOutputing, "Fin du bloc, écriture en cours..."},
              {MsgBlockOutputFinished, "Fin d'écriture du bloc."},

              {MsgLoadingFirstFile, "Lecture du premier fichier..."},
              {MsgLoadingSecondFile, "Lecture du second fichier..."},
              {MsgComparePass, "Passe"},
              {MsgSequence, "- Séquence"},
              {MsgSeries, "- Série"},
              {MsgComparing, "Je compare..."},
              {MsgOutputtingToTemporaryFile, "Ecriture au fichier temporaire:"},
              {MsgFile2, "Fichier 2..."},
              {MsgFile1, "Fichier 1..."},
              {MsgDumpingRest, "Ecriture du reste du fichier, veuillez patienter..."},
              {MsgDumping, "Ecriture..."},

              {MsgPairingChangedSystems, "Appariement des systèmes modifiés..."},

              {MsgWritingOutputFile, "Ecriture du fichier de sortie en cours..."},
              {MsgCompiledFrom, "Compilé utilisant "},
              {MsgAnd, " et "},
              {MsgOn, " le "},
              {MsgAt, " à "},
              {MsgCompiledBy, compiledBy},
              {MsgNewSystems, "     Nouveaux systèmes du réseau:"},
              {MsgSystemsNoLonger, "     Systèmes sortis du réseau:"},
              {MsgSystemsChanged, "     Systèmes modifiés dans le réseau:"},
              {MsgEndOfFile, "<End of file>"},
          },
      .monthNames = {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août",
                     "Septembre", "Octobre", "Novembre", "Décembre"},
      .usageRows =
          {
              "ROSTA fich_entrée fich_sortie [options] [/a|b|l|o|t|v]",
              "",
              "FICH_ENTREE = Nodelists à être comparées",
              "FICH_SORTIE = Fichier où ira le résultat",
              "       NOTE:  PRN, CON, et autres du genre ne sont pas permis!",
              "/ABLOTV     = Ordre d'affichage dans FICH_SORTIE, n'importe quelle",
              "              de ces lettres dans n'importe quel ordre (défaut=ABL)",
              "           A = Adresse-réseau",
              "           B = nom du Babillard",
              "           L = Localité du babillard",
              "           O = nom de l'Opérateur",
              "           T = no. de Téléphone",
              "           V = Vitesse maximale du modem",
              "",
              "Faire Esc pour terminer, autre touche pour les options.",
          },
      .optionRows =
          {
              "Options:",
              "  NOADMIN = Exclure les adresses administratives.",
              "  NOPOINT = Exclure les adresses `Point'.",
              "   NODOWN = Exclure les adresses `Down'.",
              "   NOHOLD = Exclure les adresses `Hold'.",
              "    NOPVT = Exclure les systèmes privés (Pvt).",
              "    NOSPL = Pas d'indicateurs FAX, PLK ou QWK.",
              "   NOPHDR = Enlever les préfixes des nos. de tél.",
              "  NET=X:Y = N'inclure que les systèmes du `net' X:Y",
              " CFG=fich = Utiliser un fichier de configuration différent de",
              "            ROSTA.CFG, `fich' doit être un nom de fichier DOS",
              "            valide avec chemin optionnel",
              "      TRI = Trier les items dans FICH_SORTIE",
          },
      .dateOrder = DateOrder::DayFirst,
      .endRowAfterOutputOrder = true,
      .logsIllegalOutputName = false,
      .helpRows =
          {
              "Syntaxe : rosta-fr SÉRIE RAPPORT [option ...]",
              "          rosta-fr --help | --version",
              "",
              "Compare la plus récente et la précédente nodelist de SÉRIE (NODELIST choisit",
              "parmi les NODELIST.nnn d'après leur numéro de jour) et ajoute à RAPPORT les",
              "systèmes nouveaux dans le réseau et ceux qui en sont sortis. Lit ROSTA.CFG,",
              "qui peut être vide, dans le répertoire courant.",
              "",
              "Options, en majuscules ou en minuscules ; un mot l'emporte sur les précédents :",
              "  NOADMIN  ADMIN    exclure / garder les entrées administratives",
              "  NOPOINT  POINT    exclure / garder les points",
              "  NOPVT    PVT      exclure / garder les systèmes privés",
              "  NODOWN   DOWN     exclure / garder les systèmes marqués Down",
              "  NOHOLD   HOLD     exclure / garder les systèmes marqués Hold",
              "  NOPHDR   PHDR     enlever / garder les préfixes téléphoniques + et 1-",
              "  NOSPL    SPL      exclure / garder les indicateurs FAX, QWK et PLK",
              "  NODATE   DATE     omettre / garder l'en-tête daté du rapport",
              "  NET=zone:réseau   ne lister que les adresses de ce réseau",
              "  /ABLOTV           les colonnes dans l'ordre (défaut /ABL) : Adresse, nom du",
              "                    Babillard, Localité, Opérateur, Téléphone, Vitesse du modem",
              "  CFG=fichier       lire ce fichier de configuration au lieu de ROSTA.CFG",
              "  TRI               trier les deux listes du rapport",
              "",
              "Mettez un motif entre apostrophes : rosta-fr 'NODELIST.*' nouveaux.txt TRI",
              "Lire un rapport sur un terminal UTF-8 : iconv -f CP850 -t UTF-8 RAPPORT",
              "Le manuel : man -L fr rosta-fr",
          },
      .versionRows =
          {
              nameAndVersion,
              kMakersNotice,
              "Logiciel libre sous licence MIT (voir le fichier LICENSE).",
          },
  });
  // Returns a reference, so a caller that binds it to a const reference copies nothing, and must
  // not delete it. It stays valid until the static objects are destroyed at exit. An object of
  // static duration that was completed before the first call here is destroyed after the
  // catalogue, so its destructor must not read texts through this reference. After the first call,
  // reaching this line costs only the checks that the four statics are already built.
  return catalogue;
}

}  // namespace rosta::text
