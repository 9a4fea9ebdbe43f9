# Reference figures of ScorecardLoop_test.cpp. Run from the repository root:
#   Rscript workbench/scorecard/testdata/scorecard_loop.R
# 200 records, two inputs with few values, both binned one bin per value, so a record's
# binned value (probability) is its value's share of positives: ave(y, x).
r <- 1:200
a <- r %% 4
b <- (r %/% 4) %% 5
u <- ((r * 7919) %% 1000) / 1000
z <- -1.5 + 0.9 * a - 0.5 * b
y <- as.integer(u < 1 / (1 + exp(-z)))
cat("positives:", sum(y), "\n")
pa <- ave(y, a); pb <- ave(y, b)
gini <- function(s, yy) {
  w <- suppressWarnings(wilcox.test(s[yy == 1], s[yy == 0], exact = FALSE))$statistic
  2 * w / (sum(yy == 1) * sum(yy == 0)) - 1
}
cat("gini a:", sprintf("%.17g", gini(pa, y)), " gini b:", sprintf("%.17g", gini(pb, y)), "\n")
# The marginal information value of each candidate against the first model (score pa),
# one bin per value, both passes alike.
Nt <- sum(y); Nf <- sum(1 - y)
miv <- function(x, p) {
  t <- tapply(y, x, sum); f <- tapply(1 - y, x, sum)
  P <- tapply(p, x, sum); Q <- tapply(1 - p, x, sum)
  W <- log(((t + 0.5) / (f + 0.5)) * ((Nf + 0.5) / (Nt + 0.5)))
  E <- log(((P + 0.5) / (Q + 0.5)) * ((Nf + 0.5) / (Nt + 0.5)))
  d <- W - E
  c(miv = sum(d * t) / sum(t) - sum(d * f) / sum(f), iv = sum((t / Nt - f / Nf) * W))
}
m <- rbind(a = miv(a, pa), b = miv(b, pa))
print(m, digits = 17)
cat("order:", order(m[, "miv"]), "\n")
fit <- glm(y ~ pa + pb, family = binomial)
cat("coef:", sprintf("%.17g", coef(fit)), "\n")
s <- coef(fit)[2] * pa + coef(fit)[3] * pb
prior <- mean(y)
off <- prior * (coef(fit)[2] + coef(fit)[3])
cal <- glm(y ~ I(s - off), family = binomial)
cat("calibration:", sprintf("%.17g", coef(cal)), "\n")
cat("fitted 1..4:", sprintf("%.17g", fitted(cal)[1:4]), "\n")
cat("gini s:", sprintf("%.17g", gini(s, y)), "\n")
# The correlation table of the two inputs over all 200 records.
cat("cor(a, b)^2:", sprintf("%.17g", cor(a, b)^2), sprintf("%.3f", cor(a, b)^2), "\n")
# A build finished in its first pass: the one-variable model refit before it is stored.
fit1 <- glm(y ~ pa, family = binomial)
cat("coef a alone:", sprintf("%.17g", coef(fit1)), "\n")
