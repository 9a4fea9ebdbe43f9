# Fits a MARS model with R's earth (Debian r-cran-earth) on the demo housing table and
# writes it as a rules text of basis functions, equation and MODEL statement, with
# earth's own prediction for every row. Made with, from the repository root:
#   Rscript converter/core/testdata/make_mars_fixtures.R
library(earth)
# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos <- Sys.getenv("KOR_DEMOS_DIR", "build-test/pristine/demos")
housing <- read.csv(file.path(demos, "housing.csv"))
# GardenArea has gaps; earth fits on the complete rows and predicts only those. No
# pruning, so that products of two hinges (a parent and its child) stay in the model.
complete <- housing[complete.cases(housing), ]
fit <- earth(Price ~ FloorArea + Bedrooms + AgeYears + DistanceToCentre + GardenArea,
             data = complete, degree = 2, nk = 17, thresh = 0, pmethod = "none")
num <- function(x) trimws(formatC(x, digits = 15, format = "g"))

terms <- fit$selected.terms[-1]          # the intercept is the first
dirs <- fit$dirs
cuts <- fit$cuts
preds <- colnames(dirs)
defs <- character(0)                     # one hinge text per basis function
parent <- integer(0)
hinge <- function(t, p) {
  if (dirs[t, p] == 1) sprintf("max(0, %s - %s)", preds[p], num(cuts[t, p]))
  else sprintf("max(0, %s - %s)", num(cuts[t, p]), preds[p])
}
bfOfHinge <- function(text, par) {
  hit <- which(defs == text & parent == par)
  if (length(hit)) return(hit)
  defs <<- c(defs, text); parent <<- c(parent, par)
  length(defs)
}
termBf <- integer(0)
for (t in terms) {
  used <- which(dirs[t, ] != 0)
  stopifnot(all(abs(dirs[t, used]) == 1))
  bf <- 0L
  for (p in used) bf <- bfOfHinge(hinge(t, p), bf)
  termBf <- c(termBf, bf)
}
lines <- c("MARS rules exported for the housing demo", "")
for (i in seq_along(defs)) {
  tail <- if (parent[i] > 0) sprintf(" * BF%d", parent[i]) else ""
  lines <- c(lines, sprintf("BF%d = %s%s;", i, defs[i], tail))
}
coef <- fit$coefficients[, 1]
eq <- sprintf("Y = %s", num(coef[1]))
for (k in seq_along(termBf)) {
  c <- coef[k + 1]
  eq <- paste0(eq, if (c < 0) " - " else " + ", num(abs(c)), " * BF", termBf[k])
}
lines <- c(lines, "", paste0(eq, ";"), "",
           paste0("MODEL Price = ", paste0("BF", termBf, collapse = " "), ";"), "")
writeLines(lines, "converter/core/testdata/housing_mars.txt", sep = "\r\n")
out <- data.frame(HouseID = complete$HouseID, prediction = num(predict(fit, complete)[, 1]))
write.csv(out, "converter/core/testdata/housing_mars_predictions.csv", row.names = FALSE, quote = FALSE)
