/*
 * Supplies first names from two fixed tables, one for women and one for men. The names are
 * compiled in as plain C strings and turned into two QString lists the first time FirstNames runs;
 * from then on both functions work from those same lists. RandomFirstName asks FirstNames for the
 * right list, draws an index below its size and returns a copy of that entry. Nothing changes the
 * lists once they are built, so an index means the same name for the whole run, and no set-up call
 * is needed.
 */
#include "world/firstnames.h"

#include "platform/random.h"

#include <array>

namespace {

// Two names stand twice on purpose ("Adelaide", "Walter"): they come up twice as often.
const std::array<const char*, 191> WomensNames = {
    "Eleanor",    "Isolde",    "Matilda",    "Gwendolyn",  "Agnes",     "Catherine", "Margaret",   "Joan",
    "Edith",      "Alys",      "Beatrice",   "Adelaide",   "Blanche",   "Emma",      "Hildegard",  "Rosalind",
    "Sybil",      "Guinevere", "Maud",       "Elvira",     "Adelina",   "Aveline",   "Bertha",     "Cecily",
    "Dulce",      "Edeline",   "Elena",      "Ermengarde", "Eva",       "Felicia",   "Florence",   "Giselle",
    "Heloise",    "Isabel",    "Jacqueline", "Juliana",    "Lettice",   "Lucia",     "Marion",     "Melisande",
    "Millicent",  "Odile",     "Philippa",   "Sibyl",      "Ursula",    "Winifred",  "Yolanda",    "Adeliza",
    "Arlette",    "Clemence",  "Constance",  "Edelina",    "Edelgard",  "Elysande",  "Emmeline",   "Etheldreda",
    "Freda",      "Gertrude",  "Hedwig",     "Helena",     "Iseult",    "Jocelyn",   "Lora",       "Melisent",
    "Muriel",     "Olga",      "Petronilla", "Regina",     "Rowena",    "Theodora",  "Wilhelmina", "Zelda",
    "Alianor",    "Artemisia", "Aurelia",    "Bridget",    "Cassia",    "Damiana",   "Elspeth",    "Freya",
    "Godelina",   "Hilda",     "Imogen",     "Irena",      "Jolanta",   "Katherine", "Lydia",      "Mirabel",
    "Nerissa",    "Odessa",    "Priscilla",  "Roxana",     "Selene",    "Thyra",     "Ulrica",     "Venetia",
    "Willa",      "Ysabeau",   "Zenobia",    "Zora",       "Adelaide",  "Berenice",  "Clarissa",   "Drusilla",
    "Eglantine",  "Felicity",  "Griselda",   "Honoria",    "Ismena",    "Jocasta",   "Klara",      "Lavinia",
    "Meliora",    "Nerida",    "Oriana",     "Perdita",    "Querida",   "Rosamund",  "Seraphina",  "Temperance",
    "Undine",     "Verena",    "Winona",     "Ysolde",     "Aenor",     "Brynhild",  "Catriona",   "Delphina",
    "Euphemia",   "Faustina",  "Gwyneth",    "Helisent",   "Idonea",    "Jehanne",   "Kordula",    "Leofwyn",
    "Marionetta", "Nesta",     "Orabel",     "Placidia",   "Radegund",  "Sabina",    "Tamsin",     "Ursa",
    "Violetta",   "Wynflaed",  "Ysoria",     "Amicia",     "Blythe",    "Claribel",  "Damaris",    "Elowen",
    "Fenella",    "Gratia",    "Hadwisa",    "Ismay",      "Jessamine", "Kateryn",   "Lucinda",    "Margery",
    "Nephele",    "Odelina",   "Petra",      "Quintana",   "Rosaline",  "Sibylla",   "Tanith",     "Ulfrun",
    "Vanna",      "Wenona",    "Ygraine",    "Zinnia",     "Alda",      "Brangwine", "Clemencia",  "Dione",
    "Emera",      "Flavia",    "Gerlinde",   "Helewise",   "Isoria",    "Julitta",   "Kenza",      "Liora",
    "Mabina",     "Nolwenn",   "Ortrun",     "Prisca",     "Rhoswen",   "Selwyn",    "Tressa",
};

// The stated size has to follow the number of names. One name too many does not compile; one too
// few leaves a null pointer at the end, which would turn into an empty name that can be drawn like
// the rest. Here 22 rows of nine and a last row of one make 199; the women's table has 23 rows of
// eight and a last row of seven, 191.
const std::array<const char*, 199> MensNames = {
    "William",  "Geoffrey", "Edgar",       "Richard",    "Arthur",    "Roland",   "Hugh",     "Walter",    "Simon",
    "Gawain",   "Alfred",   "Baldwin",     "Charles",    "Duncan",    "Edmund",   "Fulk",     "Godfrey",   "Harold",
    "Ivor",     "Jasper",   "Kenrick",     "Lambert",    "Leofric",   "Malcolm",  "Nigel",    "Odo",       "Piers",
    "Quentin",  "Ralf",     "Stephen",     "Theobald",   "Ulric",     "Vernon",   "Wystan",   "Xavier",    "Yvain",
    "Zachary",  "Adalbert", "Benedict",    "Cedric",     "Derrick",   "Ethelred", "Francis",  "Gilbert",   "Henry",
    "Isaac",    "James",    "Leon",        "Milo",       "Nathaniel", "Osric",    "Percival", "Randolph",  "Simeon",
    "Tristan",  "Victor",   "Warin",       "Alaric",     "Bertram",   "Cuthbert", "Dominic",  "Eustace",   "Ferdinand",
    "Gerald",   "Hubert",   "Ignatius",    "Jocelyn",    "Kendrick",  "Lancelot", "Maurice",  "Nicholas",  "Owen",
    "Philip",   "Roderick", "Sebastian",   "Theodore",   "Uther",     "Vincent",  "Walter",   "Xenophon",  "Yorick",
    "Zebulon",  "Anselm",   "Bernard",     "Clement",    "David",     "Evan",     "Fabian",   "Gregory",   "Hector",
    "Iain",     "Jerome",   "Lawrence",    "Martin",     "Neville",   "Oscar",    "Patrick",  "Reginald",  "Silas",
    "Tobias",   "Ambrose",  "Bartholomew", "Caspar",     "Dorian",    "Emeric",   "Flavian",  "Gareth",    "Hadrian",
    "Isambard", "Julius",   "Konrad",      "Lucan",      "Magnus",    "Nestor",   "Octavian", "Peregrine", "Quintin",
    "Reynard",  "Serlo",    "Tertius",     "Urban",      "Valerian",  "Wilfrid",  "Xenon",    "Ysolt",     "Aethelred",
    "Brand",    "Crispin",  "Dunstan",     "Edric",      "Faelan",    "Godric",   "Hrothgar", "Inigo",     "Joscelin",
    "Kellan",   "Leopold",  "Matthias",    "Norbert",    "Oswald",    "Percy",    "Ragnar",   "Sigmund",   "Torben",
    "Ulwin",    "Valentyn", "Wilbert",     "Xander",     "Ywain",     "Zane",     "Aldric",   "Balthazar", "Colban",
    "Drogo",    "Eadric",   "Faramond",    "Geoffroi",   "Hadwin",    "Ingram",   "Jorund",   "Kenelm",    "Lucien",
    "Manfred",  "Nicolai",  "Orson",       "Petrus",     "Ralphus",   "Sigbert",  "Thurstan", "Vardon",    "Wulfric",
    "Xaver",    "Yorwin",   "Zebediah",    "Aethelwulf", "Beringar",  "Conradin", "Dietrich", "Erwin",     "Fulke",
    "Gerbold",  "Helmut",   "Ivo",         "Jareth",     "Karl",      "Leofwine", "Merek",    "Norvin",    "Osbern",
    "Philbert", "Rufus",    "Swithin",     "Tybalt",     "Ulfric",    "Vitus",    "Wymond",   "Xever",     "Yorran",
    "Zoran",
};

} // namespace

// Hands out a reference to a list that lives until the program ends, so callers may keep it
// without copying and may rely on its size and order staying put.
const std::vector<QString>& FirstNames(bool IsFemale) {
    // Function-local statics are built once, on the first call, even when several threads arrive
    // together. That call builds both lists, whichever one was asked for. The iterator pair makes
    // one QString per table entry and so keeps the duplicates.
    static const std::vector<QString> women(WomensNames.begin(), WomensNames.end());
    static const std::vector<QString> men(MensNames.begin(), MensNames.end());
    // Both operands are const vectors of the same type, so the choice yields the list itself; a
    // temporary here would leave the caller with a dangling reference.
    return IsFemale ? women : men;
}

// Returns a name by value, so the caller may alter it without touching the shared list. Successive
// draws are independent: nothing records the names already given, and two characters can receive
// the same one.
QString RandomFirstName(bool IsFemale) {
    const std::vector<QString>& names = FirstNames(IsFemale);
    // The index is not checked, so Random must answer from 0 to one below the size it is given: 0
    // to 198 for men. Indexes 7 and 78 both give "Walter", which makes its chance 2 in 199.
    // Neither table is empty, so the range is never 0.
    return names[static_cast<std::size_t>(Random(static_cast<int>(names.size())))];
}
