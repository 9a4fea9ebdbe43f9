# Reference fit for the least-squares logistic build on demos/credit.csv.
# Recodes the table as the workbench does: each input scaled to [-1, 1] over its range,
# a 0/1 flag per missing input and the missing values replaced by the upper median of the
# scaled values; CreditCards as categorical with one 0/1 flag per value, the largest dropped.
# Run from the repository root: Rscript workbench/trainers/testdata/irls_credit.R
# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos <- Sys.getenv("KOR_DEMOS_DIR", "build-test/pristine/demos")
d <- read.csv(file.path(demos, "credit.csv"))
scaled <- function(x) { r <- range(x, na.rm = TRUE); 2 * (x - r[1]) / (r[2] - r[1]) - 1 }
upperMedian <- function(z) { s <- sort(z[!is.na(z)]); s[floor(length(s) / 2) + 1] }
x <- data.frame(row.names = seq_len(nrow(d)))
for (f in c("Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount", "ShoeSize")) {
  z <- scaled(d[[f]])
  if (any(is.na(z))) {
    x[[paste0(f, "_Missing")]] <- as.numeric(is.na(z))
    z[is.na(z)] <- upperMedian(z)
  }
  x[[f]] <- z
}
cards <- sort(unique(d$CreditCards))
for (v in head(cards, -1)) x[[paste0("CreditCards_", v)]] <- as.numeric(d$CreditCards == v)
x$Bad <- d$Bad
fit <- glm(Bad ~ ., family = binomial, data = x, control = glm.control(epsilon = 1e-14, maxit = 100))
s <- summary(fit)$coefficients
options(digits = 17)
cat(sprintf("{\"%s\", %.17g, %.17g},\n", rownames(s), s[, 1], s[, 2]), sep = "")
pearson <- sum(residuals(fit, "pearson")^2)
cat(sprintf("deviance %.17g\npearson %.17g\ndf %d\ntail %.17g\n", deviance(fit), pearson, df.residual(fit),
            pchisq(pearson, df.residual(fit), lower.tail = FALSE)))
# Gini of the fitted probabilities on every record: 2 x AUC - 1, ties half (Mann-Whitney).
p <- fitted(fit); y <- x$Bad
r <- rank(p); n1 <- sum(y == 1); n0 <- sum(y == 0)
auc <- (sum(r[y == 1]) - n1 * (n1 + 1) / 2) / (n1 * n0)
cat(sprintf("gini %.17g\n", 2 * auc - 1))
