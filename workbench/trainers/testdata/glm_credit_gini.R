# Gini (2 AUC - 1, ties half) of R's glm(family = binomial) on the recoded demo credit
# matrix that bfgs_credit.py reads (validation 0, CreditCards categorical).
# Run: Rscript glm_credit_gini.R matrix.csv   (R 4.2, Debian 12)
d <- read.csv(commandArgs(TRUE)[1], header = FALSE)
y <- d[[ncol(d)]]
fit <- glm(y ~ ., data = d[-ncol(d)], family = binomial)
p <- fitted(fit)
r <- rank(p)
n1 <- sum(y == 1); n0 <- sum(y == 0)
auc <- (sum(r[y == 1]) - n1 * (n1 + 1) / 2) / (n1 * n0)
cat("glm Gini", format(2 * auc - 1, digits = 12), "\n")
