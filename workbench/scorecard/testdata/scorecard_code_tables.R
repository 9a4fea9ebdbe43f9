# The tables the scorecard's window and its SQL are compared on (R 4.2.2, MASS 7.3-58.2):
#   birthwt_na.csv  MASS::birthwt, race as its text, lwt missing in every 20th record
#   pima_tr.csv     MASS::Pima.tr, type as 1 (Yes) and 0 (No)
#   infert.csv      datasets::infert, education as its text
# Rscript workbench/scorecard/testdata/scorecard_code_tables.R (from the repository's top)
library(MASS)
out <- "workbench/scorecard/testdata"
b <- birthwt
b$race <- c("white", "black", "other")[b$race]
b$lwt[seq_len(nrow(b)) %% 20 == 0] <- NA
b$id <- seq_len(nrow(b))
write.csv(b[, c("id", "age", "lwt", "race", "smoke", "ptl", "ht", "ui", "ftv", "low")],
          file.path(out, "birthwt_na.csv"), row.names = FALSE, na = "", quote = FALSE)
p <- Pima.tr
p$type <- as.integer(p$type == "Yes")
p$id <- seq_len(nrow(p))
write.csv(p[, c("id", "npreg", "glu", "bp", "skin", "bmi", "ped", "age", "type")],
          file.path(out, "pima_tr.csv"), row.names = FALSE, quote = FALSE)
i <- infert
i$education <- as.character(i$education)
i$id <- seq_len(nrow(i))
write.csv(i[, c("id", "education", "age", "parity", "induced", "spontaneous", "case")],
          file.path(out, "infert.csv"), row.names = FALSE, quote = FALSE)
#   birthwt_nulls.csv  MASS::birthwt with ptl as a text (named ptl.text: none, one, two, three)
#                      missing in every 15th record and lwt in every 20th, the empty cells
#                      read as NULL where a database holds NULL
n <- b
n$ptl.text <- c("none", "one", "two", "three")[n$ptl + 1]
n$ptl.text[seq_len(nrow(n)) %% 15 == 0] <- NA
write.csv(n[, c("id", "age", "lwt", "ptl.text", "smoke", "ht", "low")],
          file.path(out, "birthwt_nulls.csv"), row.names = FALSE, na = "", quote = FALSE)
